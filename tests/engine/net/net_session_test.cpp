#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "net_test_objects.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace engine::net;
using net_test::Probe;
using net_test::probeOf;
using testing_support::NetPeer;
using testing_support::NetPeers;

namespace {

class NetSessionTest : public testing_support::EngineTest {
protected:
    void setUpPeers(bool host, int clients) {
        peers = std::make_unique<NetPeers>(host);
        peers->server().in([] { net_test::registerProbe(); });
        for (int i = 0; i < clients; ++i) peers->addClient([](NetPeer&) { net_test::registerProbe(); });
        peers->step(2);
    }
    // Spawns a probe on the server owned by `owner`; returns its id.
    NetId spawnProbe(ConnectionId owner, glm::vec3 at = {}) {
        return peers->server().in([&] {
            GameObject& o = instantiate(*NetSession::get().spawnable("Probe"), at, glm::quat(1, 0, 0, 0));
            EXPECT_TRUE(NetSession::get().spawn(o, owner));
            return o.getComponent<NetObject>()->netId();
        });
    }
    ConnectionId idOf(std::size_t client) {
        return peers->client(client).in([] { return NetSession::get().localConnection(); });
    }

    std::unique_ptr<NetPeers> peers;
};

TEST_F(NetSessionTest, ClientsAreWelcomedWithTheirOwnIdsAndBothSidesHearConnectAndDisconnect) {
    setUpPeers(false, 0);
    std::vector<ConnectionId> joined, left;
    peers->server().in([&] {
        NetSession::get().OnClientConnected.add([&](ConnectionId c) { joined.push_back(c); });
        NetSession::get().OnClientDisconnected.add([&](ConnectionId c) { left.push_back(c); });
    });
    int connected = 0;
    NetPeer& a = peers->addClient();
    a.in([&] { NetSession::get().OnConnected.add([&] { ++connected; }); });
    peers->addClient();
    peers->step(2);
    EXPECT_EQ(connected, 1);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_NE(joined[0], joined[1]);
    EXPECT_EQ(idOf(0), joined[0]);
    EXPECT_EQ(idOf(1), joined[1]);
    peers->client(1).in([] { NetSession::get().stop(); });
    peers->step(1);
    EXPECT_EQ(left, std::vector<ConnectionId>{joined[1]});
}

// Roles on every machine: the server's copy, the owner's, an observer's, and a host that is server and
// owner in one instance. The calls are registered before the class's own creation step.
TEST_F(NetSessionTest, RolesFollowTheOwnerOnServerOwnerObserverAndHost) {
    setUpPeers(false, 2);
    const NetId id = spawnProbe(idOf(0));
    peers->step(1);
    peers->server().in([&] {
        EXPECT_EQ(probeOf(id)->events, (std::vector<std::string>{"awake after calls", "server"}));
        EXPECT_TRUE(probeOf(id)->isServer());
        EXPECT_FALSE(probeOf(id)->isClient());
    });
    peers->client(0).in([&] {
        EXPECT_EQ(probeOf(id)->events, (std::vector<std::string>{"awake after calls", "client owner"}));
        EXPECT_FALSE(probeOf(id)->isServer());
    });
    peers->client(1).in([&] {
        EXPECT_EQ(probeOf(id)->events, (std::vector<std::string>{"awake after calls", "client observer"}));
        EXPECT_TRUE(probeOf(id)->isObserver());
    });

    NetPeers hosted(true);
    hosted.server().in([] { net_test::registerProbe(); });
    hosted.server().in([&] {
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        ASSERT_TRUE(NetSession::get().spawn(o, kHostConnection));
        Probe& p = *o.getComponent<Probe>();
        EXPECT_EQ(p.events, (std::vector<std::string>{"awake after calls", "server", "client owner"}));
        EXPECT_TRUE(p.isServer() && p.isClient() && p.isOwner());
    });
}

TEST_F(NetSessionTest, LateJoinersGetLiveObjectsAndAServerDestroyDespawnsEverywhere) {
    setUpPeers(false, 1);
    const NetId first = spawnProbe(kNoConnection, {1, 2, 3});
    const NetId second = spawnProbe(idOf(0));
    peers->step(1);
    peers->addClient([](NetPeer&) { net_test::registerProbe(); });
    peers->step(2);
    peers->client(1).in([&] {
        ASSERT_NE(probeOf(first), nullptr);
        EXPECT_EQ(probeOf(first)->transform().position(), glm::vec3(1, 2, 3));
        EXPECT_NE(probeOf(second), nullptr);
    });
    peers->server().in([&] { destroy(probeOf(first)->gameObject()); });
    peers->step(2);
    for (std::size_t c = 0; c < 2; ++c)
        peers->client(c).in([&] {
            EXPECT_EQ(probeOf(first), nullptr);
            EXPECT_NE(probeOf(second), nullptr);
        });
    // Ids are never handed out again, even after a despawn.
    const NetId third = spawnProbe(kNoConnection);
    EXPECT_GT(third, second);
}

TEST_F(NetSessionTest, AClientsObjectsLeaveWithIt) {
    setUpPeers(false, 2);
    const NetId owned = spawnProbe(idOf(0));
    peers->step(1);
    peers->client(0).in([] { NetSession::get().stop(); });
    peers->step(3);
    peers->server().in([&] { EXPECT_EQ(probeOf(owned), nullptr); });
    peers->client(1).in([&] { EXPECT_EQ(probeOf(owned), nullptr); });
}

// Server calls: only the owning connection, as the transport names it, is heard; the payload's reader is
// bounds-checked. Calls arrive between frames, never inside the sender's frame.
TEST_F(NetSessionTest, ServerCallsAreHeardOnlyFromTheOwningConnection) {
    setUpPeers(false, 2);
    const NetId id = spawnProbe(idOf(0));
    peers->step(1);
    peers->client(0).in([&] { EXPECT_TRUE(probeOf(id)->shoot(2.5f)); });
    // The observer's copy refuses to send at all, with a warning.
    peers->client(1).in([&] { EXPECT_FALSE(probeOf(id)->shoot(9.0f)); });
    EXPECT_TRUE(log().contains(LogLevel::Warning, "does not own the object"));
    peers->server().in([&] { EXPECT_TRUE(probeOf(id)->serverCalls.empty()); });
    peers->step(1);
    peers->server().in([&] {
        EXPECT_EQ(probeOf(id)->serverCalls, std::vector<float>{2.5f});
        EXPECT_EQ(probeOf(id)->senders, std::vector<ConnectionId>{idOf(0)});
    });

    // A forged call from the other connection (its own transport, the owner's id in nothing but the
    // payload) is refused and counted.
    auto raw = peers->hub()->connect();
    peers->step(1);
    Bytes packet;
    ByteWriter payload;
    payload.f32(7.0f);
    encode(CallMessage{id, 0, 0, payload.data()}, packet);
    raw->send(1, Channel::Reliable, packet);
    peers->step(1);
    peers->server().in([&] {
        EXPECT_EQ(probeOf(id)->serverCalls.size(), 1u);
        EXPECT_EQ(NetSession::get().stats().refused, 1u);
    });
}

TEST_F(NetSessionTest, ObserverCallsReachEveryClientIncludingTheHostsOwnBetweenFrames) {
    NetPeers hosted(true);
    hosted.server().in([] { net_test::registerProbe(); });
    hosted.addClient([](NetPeer&) { net_test::registerProbe(); });
    hosted.addClient([](NetPeer&) { net_test::registerProbe(); });
    hosted.step(2);
    const NetId id = hosted.server().in([&] {
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        NetSession::get().spawn(o, kHostConnection);
        return o.getComponent<NetObject>()->netId();
    });
    hosted.step(1);
    hosted.server().in([&] {
        EXPECT_TRUE(probeOf(id)->callObservers(1, {}));
        EXPECT_EQ(probeOf(id)->observerCalls, 0);  // not inside the sending frame
    });
    hosted.step(1);
    hosted.server().in([&] { EXPECT_EQ(probeOf(id)->observerCalls, 1); });
    for (std::size_t c = 0; c < 2; ++c)
        hosted.client(c).in([&] { EXPECT_EQ(probeOf(id)->observerCalls, 1); });
    // A client cannot send an observer call.
    hosted.client(0).in([&] { EXPECT_FALSE(probeOf(id)->callObservers(1, {})); });
}

// A handler may stop the session: what was still queued for that frame is dropped, nothing is touched
// after it went.
TEST_F(NetSessionTest, AHandlerThatStopsTheSessionEndsTheDelivery) {
    NetPeers hosted(true);
    hosted.server().in([&] {
        net_test::registerProbe();
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        NetSession::get().spawn(o, kHostConnection);
        Probe& p = *o.getComponent<Probe>();
        p.onObserverCall = [] { NetSession::get().stop(); };
        p.callObservers(1, {});
        p.callObservers(1, {});
    });
    hosted.step(2);
    hosted.server().in([&] {
        EXPECT_EQ(NetSession::get().mode(), NetMode::Offline);
        EXPECT_EQ(GameObject::find("Probe")->getComponent<Probe>()->observerCalls, 1);
    });
}

// The owner's pose reaches the server and, through it, the other clients at about 20 Hz; the server does
// not echo it back to the owner and takes poses only from the owner.
TEST_F(NetSessionTest, TransformSyncFollowsTheOwnerAtTwentyHertz) {
    setUpPeers(false, 2);
    const NetId id = spawnProbe(idOf(0));
    peers->step(1);
    const auto sentBefore = peers->client(0).in([] { return NetSession::get().stats().sentByType[5]; });
    for (int f = 0; f < 60; ++f) {
        peers->client(0).in([&] { probeOf(id)->transform().setPosition({f * 0.1f, 0, 0}); });
        peers->step(1);
    }
    peers->step(4);
    const auto sent =
        peers->client(0).in([] { return NetSession::get().stats().sentByType[5]; }) - sentBefore;
    EXPECT_GE(sent, 19u);
    EXPECT_LE(sent, 22u);
    const glm::vec3 last(59 * 0.1f, 0, 0);
    peers->server().in([&] { EXPECT_EQ(probeOf(id)->transform().position(), last); });
    peers->client(1).in([&] { EXPECT_EQ(probeOf(id)->transform().position(), last); });

    // An observer moving its own copy changes nobody else's.
    peers->client(1).in([&] { probeOf(id)->transform().setPosition({-5, 0, 0}); });
    peers->step(5);
    peers->server().in([&] { EXPECT_EQ(probeOf(id)->transform().position(), last); });
}

// Every packet that does not decode, names a type the receiver never takes, or comes before the welcome
// is dropped and counted; the session keeps working.
TEST_F(NetSessionTest, MalformedAndMisdirectedPacketsAreDroppedAndCounted) {
    setUpPeers(false, 1);
    const NetId id = spawnProbe(idOf(0));
    peers->step(1);
    auto raw = peers->hub()->connect();
    peers->step(1);
    Bytes spawn;
    encode(SpawnMessage{99, "Probe", 0, {}, {1, 0, 0, 0}, {}}, spawn);
    const std::vector<Bytes> packets = {
        {},                                                       // empty
        {0x77},                                                   // unknown type
        {static_cast<std::uint8_t>(MessageType::Despawn), 1, 0},  // truncated
        spawn,                                                    // only the server spawns
        Bytes(kMaxPacketSize + 1, 4),                             // over the cap (refused by the transport)
    };
    for (const Bytes& p : packets) raw->send(1, Channel::Reliable, p);
    // A call to a number nobody registered.
    Bytes call;
    encode(CallMessage{id, 0, 9, {}}, call);
    raw->send(1, Channel::Reliable, call);
    peers->step(1);
    peers->server().in([&] {
        EXPECT_EQ(NetSession::get().stats().malformed, 5u);
        EXPECT_NE(probeOf(id), nullptr);
    });
}

// The client side against a raw server: nothing counts before the welcome, an unknown template is
// dropped, a despawn of an id it never saw is ignored.
TEST_F(NetSessionTest, AClientDropsWhatItCannotPlace) {
    auto hub = LoopbackHub::create();
    auto server = hub->listen();
    NetPeer client;
    client.in([&] {
        net_test::registerProbe();
        NetSession::get().startClient(hub->connect());
    });
    client.step(NetPeers::kFrame);
    std::vector<TransportEvent> events;
    server->poll(events);
    ASSERT_EQ(events.size(), 1u);
    const ConnectionId c = events[0].connection;
    Bytes p;
    encode(SpawnMessage{5, "Probe", c, {}, {1, 0, 0, 0}, {}}, p);
    server->send(c, Channel::Reliable, p);  // before the welcome
    encode(WelcomeMessage{c}, p);
    server->send(c, Channel::Reliable, p);
    encode(SpawnMessage{6, "Unknown", c, {}, {1, 0, 0, 0}, {}}, p);
    server->send(c, Channel::Reliable, p);
    encode(DespawnMessage{77}, p);
    server->send(c, Channel::Reliable, p);
    encode(SpawnMessage{8, "Probe", c, {}, {1, 0, 0, 0}, {}}, p);
    server->send(c, Channel::Reliable, p);
    client.step(NetPeers::kFrame);
    client.in([&] {
        const NetStats& s = NetSession::get().stats();
        EXPECT_EQ(s.malformed, 2u);
        EXPECT_EQ(s.unknownObject, 1u);
        EXPECT_EQ(probeOf(5), nullptr);
        ASSERT_NE(probeOf(8), nullptr);
        EXPECT_TRUE(probeOf(8)->isOwner());
    });
}

TEST_F(NetSessionTest, SpawningNeedsTheServerAndARegisteredTemplate) {
    setUpPeers(false, 1);
    peers->client(0).in([&] {
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        EXPECT_FALSE(NetSession::get().spawn(o));
    });
    peers->server().in([&] {
        GameObject& plain = GameObject::create("Plain");
        plain.addComponent<NetObject>().templateName = "Nope";
        EXPECT_FALSE(NetSession::get().spawn(plain));
        GameObject& o = instantiate(*NetSession::get().spawnable("Probe"));
        EXPECT_FALSE(NetSession::get().spawn(o, 4242));  // nobody has that connection
    });
    EXPECT_TRUE(log().contains(LogLevel::Warning, "not a registered spawnable template"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "only the server spawns"));
}

}  // namespace
