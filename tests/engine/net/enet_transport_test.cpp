#include "engine/net/enet_transport.h"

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

}  // namespace
