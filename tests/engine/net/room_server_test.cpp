// The room server's rules through its message interface, with a recording transport: rooms by exact
// name within a version, the join rules, actors acting only for themselves, buffered spawns, caps and
// timeouts.
#include "engine/net/room_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace engine::room {
namespace {

// Stands in for the transport: it decodes what the server sends, files it by client in order of
// arrival, and notes which clients the server drops. Tests read the server's behaviour from here.
class Recorder : public RoomServerOutput {
public:
    void send(ClientId client, std::span<const std::uint8_t> bytes) override {
        auto m = decodeServerMessage(bytes);
        // On failure this returns from send alone, so the unreadable message is not recorded and
        // the test goes on.
        ASSERT_TRUE(m) << "the server sent what a client cannot read";
        inbox[client].push_back(*m);
    }
    void disconnect(ClientId client) override { dropped.push_back(client); }

    // Picks out one kind of message for a client, oldest first. The result is a copy, so it stays
    // as it was when later messages arrive; a client that was sent nothing gives an empty list.
    template <class T>
    std::vector<T> of(ClientId client) const {
        std::vector<T> out;
        auto it = inbox.find(client);
        if (it != inbox.end())
            for (const auto& m : it->second)
                if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
        return out;
    }

    std::map<ClientId, std::vector<ServerMessage>> inbox;
    std::vector<ClientId> dropped;
};

class RoomServerTest : public testing::Test {
protected:
    explicit RoomServerTest(RoomServerConfig config = {}) : server(config, out) {}

    // A message the encoder refuses would reach the server as empty bytes and be handled as
    // malformed, so messages passed here have to be encodable.
    void say(ClientId id, const ClientMessage& m) { server.received(id, encode(m), now); }
    // Connects under a fresh id and then greets, in that order because the server drops other
    // messages before a greeting. The welcome itself is not checked here.
    ClientId greeted(const std::string& nickname, const std::string& version = "1.0") {
        const ClientId id = next++;
        EXPECT_TRUE(server.connected(id, now));
        say(id, Hello{Limits::kProtocol, version, nickname});
        return id;
    }
    // Looks at the whole history, so an old refusal is still returned after a later request
    // succeeds. Use a new client when the absence of a refusal matters.
    std::optional<Refusal> lastRefusal(ClientId id) const {
        const auto r = out.of<Refused>(id);
        if (r.empty()) return std::nullopt;
        return r.back().reason;
    }

    // Declaration order matters: the server is built with a reference to out, so out must be
    // constructed before it and destroyed after it.
    engine::LogCapture log;
    Recorder out;
    RoomServer server;
    // The clock is a plain number handed to each call, so timeouts are tested without waiting.
    double now = 0;
    ClientId next = 1;
};

TEST_F(RoomServerTest, AGreetingIsWelcomedAndTheCreatorIsActorOne) {
    const ClientId ana = greeted("Ana");
    ASSERT_EQ(out.of<Welcome>(ana).size(), 1u);
    EXPECT_EQ(out.of<Welcome>(ana)[0].clientId, ana);
    say(ana, CreateRoom{"4321", {true, true, 2}});
    const auto joined = out.of<RoomJoined>(ana);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].name, "4321");
    EXPECT_EQ(joined[0].actor, 1);
    EXPECT_EQ(joined[0].options.maxPlayers, 2);
    ASSERT_EQ(joined[0].players.size(), 1u);
    EXPECT_EQ(joined[0].players[0].nickname, "Ana");
    EXPECT_EQ(server.stats().roomsCreated, 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Room '4321' opened for game version '1.0'"));
}

TEST_F(RoomServerTest, JoinRules) {
    const ClientId ana = greeted("Ana");
    say(ana, CreateRoom{"4321", {true, true, 2}});
    const ClientId cerrada = greeted("Cierra");
    say(cerrada, CreateRoom{"cerrada", {true, false, 4}});

    struct Case {
        const char* what;
        std::string room;
        std::string version;
        std::optional<Refusal> refusal;
    };
    // The order counts. The room holds two and Ana has one seat, so the exact name takes the last
    // seat and the same request after it finds the room full.
    const Case cases[] = {
        {"another name", "9999", "1.0", Refusal::NotFound},
        {"the name with a space", "4321 ", "1.0", Refusal::NotFound},
        {"another game version", "4321", "2.0", Refusal::NotFound},
        {"a closed room", "cerrada", "1.0", Refusal::Closed},
        {"the exact name", "4321", "1.0", std::nullopt},
        {"a room now full", "4321", "1.0", Refusal::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case keeps refusals from earlier cases out of lastRefusal.
        const ClientId id = greeted("Leo", c.version);
        say(id, JoinRoom{c.room});
        EXPECT_EQ(lastRefusal(id), c.refusal);
        EXPECT_EQ(out.of<RoomJoined>(id).size(), c.refusal ? 0u : 1u);
    }
    EXPECT_EQ(server.actorsIn("1.0", "4321"), (std::vector<ActorNumber>{1, 2}));
    // Ana heard the second player arrive, with the nickname it gave.
    ASSERT_EQ(out.of<PlayerEntered>(ana).size(), 1u);
    EXPECT_EQ(out.of<PlayerEntered>(ana)[0].player.actor, 2);
    EXPECT_EQ(out.of<PlayerEntered>(ana)[0].player.nickname, "Leo");
}

TEST_F(RoomServerTest, CreateRefusals) {
    const ClientId ana = greeted("Ana");
    say(ana, CreateRoom{"4321", {}});
    say(ana, CreateRoom{"5555", {}});
    EXPECT_EQ(lastRefusal(ana), Refusal::InRoom);
    const ClientId leo = greeted("Leo");
    say(leo, CreateRoom{"4321", {}});
    EXPECT_EQ(lastRefusal(leo), Refusal::Exists);
    // An empty name passes the encoder, so it is the server that answers with BadName instead of
    // dropping the message as malformed.
    say(leo, CreateRoom{"", {}});
    EXPECT_EQ(lastRefusal(leo), Refusal::BadName);
    // The same name is free under another version.
    const ClientId otra = greeted("Otra", "2.0");
    say(otra, CreateRoom{"4321", {}});
    EXPECT_FALSE(lastRefusal(otra));
}

TEST_F(RoomServerTest, SpawnsBelongToTheSenderAreBufferedAndGoWithTheirOwner) {
    const ClientId ana = greeted("Ana");
    say(ana, CreateRoom{"4321", {true, true, 3}});
    say(ana, SpawnRequest{"Jugador", {1, 2, 3}, {0, 0, 0, 1}});
    ASSERT_EQ(out.of<Spawned>(ana).size(), 1u) << "the owner hears its own spawn";
    const Spawned first = out.of<Spawned>(ana)[0];
    EXPECT_EQ(first.owner, 1);

    const ClientId leo = greeted("Leo");
    say(leo, JoinRoom{"4321"});
    // The late joiner gets the room first, then what was spawned before it came.
    const auto& leoInbox = out.inbox[leo];
    // Index 0 is the welcome from the greeting, 1 the joined room and 2 the buffered spawn. A
    // spawn sent before RoomJoined would refer to a room the client does not yet know.
    ASSERT_GE(leoInbox.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<RoomJoined>(leoInbox[1]));
    ASSERT_TRUE(std::holds_alternative<Spawned>(leoInbox[2]));
    EXPECT_EQ(std::get<Spawned>(leoInbox[2]).view, first.view);
    EXPECT_EQ(std::get<Spawned>(leoInbox[2]).position[2], 3.0f);

    say(leo, SpawnRequest{"Jugador", {0, 0, 0}, {0, 0, 0, 1}});
    ASSERT_EQ(out.of<Spawned>(ana).size(), 2u);
    // The spawn request carries no owner field, so the number comes from the connection that sent
    // it.
    EXPECT_EQ(out.of<Spawned>(ana)[1].owner, 2) << "owned by whoever sent it";
    EXPECT_NE(out.of<Spawned>(ana)[1].view, first.view);

    // A lost connection has to clean up like a leave: Leo hears both the despawn and the
    // departure.
    server.disconnected(ana);
    const auto gone = out.of<Despawned>(leo);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].view, first.view);
    EXPECT_EQ(out.of<PlayerLeft>(leo).back().actor, 1);

    const ClientId bea = greeted("Bea");
    say(bea, JoinRoom{"4321"});
    const auto seen = out.of<Spawned>(bea);
    ASSERT_EQ(seen.size(), 1u) << "the leaver's spawn is no longer buffered";
    EXPECT_EQ(seen[0].owner, 2);
    // Two of the three seats are taken, so Bea fits, yet she gets 3 and not the free 1. A reused
    // number could be mistaken for the player who left.
    EXPECT_EQ(out.of<RoomJoined>(bea)[0].actor, 3) << "actor numbers are not reused";

    say(leo, LeaveRoom{});
    say(bea, LeaveRoom{});
    EXPECT_EQ(server.stats().roomsOpen, 0u) << "an empty room goes";
}

TEST_F(RoomServerTest, OutOfOrderAndMalformedMessagesAreDroppedAndCounted) {
    const ClientId id = next++;
    ASSERT_TRUE(server.connected(id, now));
    say(id, CreateRoom{"1", {}});  // before the greeting
    server.received(id, Bytes{42, 1, 2}, now);
    server.received(id, Bytes(Limits::kMaxMessageBytes + 1, 4), now);
    say(id, Hello{Limits::kProtocol, "1.0", "A"});
    say(id, Hello{Limits::kProtocol, "1.0", "A"});  // twice
    // The three are the room request before the greeting, the unknown kind 42 and the second
    // greeting. The oversized packet has its own counter.
    EXPECT_EQ(server.stats().malformedDropped, 3u);
    EXPECT_EQ(server.stats().oversizedDropped, 1u);
    EXPECT_EQ(server.stats().roomsOpen, 0u);
    EXPECT_TRUE(out.dropped.empty());
    // Three bad messages already count against this client, so the limit is passed before the loop
    // ends. The single entry in dropped shows that further garbage does not cause a second
    // disconnect.
    for (int i = 0; i < server.config().maxMalformedPerClient; ++i) server.received(id, Bytes{0}, now);
    EXPECT_EQ(out.dropped, std::vector<ClientId>{id}) << "a client that keeps sending garbage is dropped";
}

TEST_F(RoomServerTest, AnotherProtocolIsDropped) {
    const ClientId id = next++;
    ASSERT_TRUE(server.connected(id, now));
    say(id, Hello{Limits::kProtocol + 1, "1.0", "A"});
    EXPECT_EQ(out.dropped, std::vector<ClientId>{id});
    EXPECT_TRUE(out.of<Welcome>(id).empty());
}

// Runs the same fixture with limits small enough to reach in a few steps.
class RoomServerCaps : public RoomServerTest {
protected:
    // Static because it runs to supply the base class's argument, before any part of the fixture
    // exists.
    static RoomServerConfig tight() {
        RoomServerConfig c;
        c.maxClients = 4;
        c.maxRoomsCreatedPerClient = 2;
        c.maxSpawnsPerActor = 2;
        c.greetingTimeout = 1;
        c.silenceTimeout = 5;
        c.idleTimeout = 20;
        return c;
    }
    RoomServerCaps() : RoomServerTest(tight()) {}
};

TEST_F(RoomServerCaps, ClientsRoomsAndSpawnsAreCapped) {
    const ClientId ana = greeted("Ana");
    const ClientId b = greeted("B");
    greeted("C");
    greeted("D");
    EXPECT_FALSE(server.connected(next++, now)) << "a fifth connection";
    EXPECT_EQ(server.stats().refusedConnections, 1u);

    // Ana leaves each room before making the next, so the cap counts rooms created over the
    // connection and not rooms held open.
    for (const char* name : {"1", "2"}) {
        say(ana, CreateRoom{name, {}});
        say(ana, LeaveRoom{});
    }
    say(ana, CreateRoom{"3", {}});
    EXPECT_EQ(lastRefusal(ana), Refusal::TooMany);
    EXPECT_EQ(server.stats().roomsCreated, 2u);

    say(b, CreateRoom{"b", {}});
    for (int i = 0; i < 3; ++i) say(b, SpawnRequest{"J", {0, 0, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(out.of<Spawned>(b).size(), 2u);
    EXPECT_EQ(lastRefusal(b), Refusal::TooMany);
}

TEST_F(RoomServerCaps, SilentUngreetedAndIdleConnectionsTimeOut) {
    const ClientId mudo = next++;
    ASSERT_TRUE(server.connected(mudo, now));  // never greets
    const ClientId ocioso = greeted("Ocioso");
    const ClientId otro = greeted("Otro");
    const ClientId jugador = greeted("Juega");
    say(jugador, CreateRoom{"1", {}});

    // Past the greeting limit of 1 but well under the silence limit of 5, so only the client that
    // never greeted goes.
    now = 1.5;
    server.tick(now);
    EXPECT_EQ(out.dropped, std::vector<ClientId>{mudo});
    // Pings keep all three alive, but only the player is in a room: the others idle out.
    for (int s = 2; s <= 21; ++s) {
        // One-second steps stay under the silence limit, and running to 21 goes past the idle
        // limit of 20.
        now = s;
        for (ClientId id : {ocioso, otro, jugador}) say(id, Ping{});
        server.tick(now);
    }
    // The two idle clients may be dropped in either order, so they are sorted. The first entry
    // stays in place because it was dropped earlier.
    std::sort(out.dropped.begin() + 1, out.dropped.end());
    EXPECT_EQ(out.dropped, (std::vector<ClientId>{mudo, ocioso, otro}));
    // The last ping was at 21, which makes nine seconds of silence against a limit of 5. Being in
    // a room protects from the idle limit only.
    now = 30;
    server.tick(now);
    EXPECT_EQ(out.dropped.back(), jugador) << "silent for longer than the silence timeout";
    // One missed greeting, two idle clients and one silent player share this counter.
    EXPECT_EQ(server.stats().timedOut, 4u);
    EXPECT_EQ(server.stats().roomsOpen, 0u);
}

}  // namespace
}  // namespace engine::room
