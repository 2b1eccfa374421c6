#include "engine/net/enet_transport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net_test_objects.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace engine::net;
using net_test::probeOf;
using testing_support::NetPeer;

namespace {

class EnetSessionTest : public testing_support::EngineTest {
protected:
    // Steps both worlds, with a short real pause for the datagrams, until done holds (at most ~5 s).
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            server.step(1.0 / 60.0);
            client.step(1.0 / 60.0);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    NetPeer server, client;
};

// Over real UDP on 127.0.0.1, with the port the system picked: connect, welcome, a spawn owned by the
// client, its server call and the server's observer call back.
TEST_F(EnetSessionTest, ASessionRunsOverUdp) {
    std::uint16_t port = 0;
    server.in([&] {
        net_test::registerProbe();
        auto t = EnetTransport::listen("127.0.0.1", 0);
        ASSERT_TRUE(t);
        port = t->boundPort();
        NetSession::get().startServer(std::move(t));
    });
    ASSERT_NE(port, 0);
    client.in([&] {
        net_test::registerProbe();
        NetSession::get().startClient(EnetTransport::connect("127.0.0.1", port));
    });
    ASSERT_TRUE(stepUntil([&] { return client.in([] { return NetSession::get().connected(); }); }));
    const ConnectionId me = client.in([] { return NetSession::get().localConnection(); });
    const NetId id = server.in([&] {
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        NetSession::get().spawn(o, me);
        return o.getComponent<NetObject>()->netId();
    });
    ASSERT_TRUE(stepUntil([&] { return client.in([&] { return probeOf(id) != nullptr; }); }));
    client.in([&] { EXPECT_TRUE(probeOf(id)->shoot(1.5f)); });
    ASSERT_TRUE(stepUntil([&] { return server.in([&] { return !probeOf(id)->serverCalls.empty(); }); }));
    server.in([&] {
        EXPECT_EQ(probeOf(id)->senders, std::vector<ConnectionId>{me});
        probeOf(id)->callObservers(1, {});
    });
    ASSERT_TRUE(stepUntil([&] { return client.in([&] { return probeOf(id)->observerCalls == 1; }); }));
}

TEST_F(EnetSessionTest, OversizedSendsAreRefusedAndBadAddressesFail) {
    auto t = EnetTransport::listen("127.0.0.1", 0);
    ASSERT_TRUE(t);
    const Bytes big(kMaxPacketSize + 1, 0);
    EXPECT_FALSE(t->send(1, Channel::Reliable, big));
    EXPECT_FALSE(EnetTransport::listen("not an address", 0));
    EXPECT_TRUE(log().contains(LogLevel::Error, "bad listen address"));
}

// A peer that ignores the cap and sends a large packet in fragments: ENet refuses the fragments before it
// buffers them, so nothing over the cap is reassembled or handed up; what came before it arrives.
TEST_F(EnetSessionTest, APacketOverTheCapFromARawPeerIsNeverReassembled) {
    auto t = EnetTransport::listen("127.0.0.1", 0);
    ASSERT_TRUE(t);
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = t->boundPort();
    ENetPeer* peer = enet_host_connect(raw, &a, 2, 0);
    ASSERT_NE(peer, nullptr);

    std::vector<TransportEvent> events;
    bool connected = false, sent = false;
    std::size_t small = 0, large = 0;
    for (int i = 0; i < 200 && (small == 0 || i < 120); ++i) {
        ENetEvent e;
        while (enet_host_service(raw, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (connected && !sent) {
            const Bytes ok(16, 1), big(5000, 2);
            enet_peer_send(peer, 0, enet_packet_create(ok.data(), ok.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_peer_send(peer, 0, enet_packet_create(big.data(), big.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(raw);
            sent = true;
        }
        events.clear();
        t->poll(events);
        t->flush();
        for (const TransportEvent& ev : events)
            if (ev.kind == TransportEvent::Kind::Packet)
                (ev.data.size() > kMaxPacketSize ? large : small) += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(small, 1u);
    EXPECT_EQ(large, 0u);
    EXPECT_EQ(t->droppedOversized(), 0u);
    enet_peer_reset(peer);
    enet_host_destroy(raw);
}

}  // namespace
