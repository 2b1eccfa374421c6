// huerto-rooms-load: a load run against a room server, by hand. Pairs of clients create and join rooms
// over and over (each member spawns a character, then both leave), and one more client keeps sending
// malformed and oversized packets. Prints what the clients saw; the server prints its own side when it
// is stopped.
//   huerto-rooms-load [--host 127.0.0.1] [--port 7350] [--clients 100] [--seconds 30]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/enet_transport.h"
#include "engine/net/room_client.h"

namespace {

using namespace engine::room;

struct Counts {
    // Indexed by the numeric value of the refusal reason; the report at the end reads slots 1 to
    // 8.
    long byReason[9] = {};
    long created = 0, joined = 0, spawnsSeen = 0, refused = 0, lost = 0, garbageSent = 0, garbageDropped = 0;
};

// One client of a pair: the creator names the room, the joiner follows it in.
struct Member {
    std::unique_ptr<RoomClient> client;
    bool creator = false;
    int pair = 0;
    // The creator raises its round with each room it asks for; the joiner copies that number when
    // it follows.
    int round = 0;
    // Seconds on the run's clock, set again at each RoomJoined; the spawn and leave delays count
    // from it.
    double inRoomSince = -1;
    bool spawned = false;
};

// Pair 3 in round 2 gives "L3-2". The round in the name keeps a pair from asking for the same room
// twice.
std::string roomOf(int pair, int round) { return "L" + std::to_string(pair) + "-" + std::to_string(round); }

// Also serves reconnection: a fresh client replaces the old one, while pair and round stay in the
// Member, so room names carry on from where they were.
void connect(Member& m, const std::string& host, std::uint16_t port) {
    m.client = std::make_unique<RoomClient>();
    m.client->setGameVersion("load");
    m.client->setNickname((m.creator ? "C" : "J") + std::to_string(m.pair));
    m.client->connect(host, port);
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    int clients = 100;
    double seconds = 30;
    // Flags are read in pairs with their values, so a last flag without a value is ignored, and an
    // unknown flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view a = argv[i];
        const std::string v = argv[i + 1];
        if (a == "--host")
            host = v;
        else if (a == "--port")
            port = static_cast<std::uint16_t>(std::stoi(v));
        else if (a == "--clients")
            clients = std::max(2, std::stoi(v));
        else if (a == "--seconds")
            seconds = std::stod(v);
    }
    engine::Log::setMinimumLevel(engine::LogLevel::Error);

    // Rounds down to whole pairs: 101 clients become 100.
    std::vector<Member> members(static_cast<std::size_t>(clients / 2 * 2));
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Even indexes create and odd ones join, so pair 3 is members 6 and 7. The creator lookup
        // in the loop relies on this layout.
        members[i].creator = i % 2 == 0;
        members[i].pair = static_cast<int>(i / 2);
        connect(members[i], host, port);
    }
    // The bad client: no greeting, just garbage; the server drops it after a few and it comes back.
    std::unique_ptr<engine::net::EnetTransport> bad;
    engine::net::ConnectionId badServer = engine::net::kNoConnection;
    // The fixed seed gives the same sequence of sizes and bytes on each run, though how far it
    // gets depends on timing.
    engine::RandomGenerator random(7);
    std::vector<engine::net::TransportEvent> events;

    Counts n;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double now = 0;
    while ((now = std::chrono::duration<double>(Clock::now() - start).count()) < seconds) {
        for (Member& m : members) {
            RoomClient& c = *m.client;
            c.poll(now);
            while (c.hasIncoming()) {
                const Incoming in = c.takeIncoming();
                // Applied before the message is counted, so the client's own state is already up
                // to date for the checks further down.
                c.apply(in);
                // An incoming item without a message is counted as a lost connection.
                if (!in.message) {
                    ++n.lost;
                    continue;
                }
                if (const auto* j = std::get_if<RoomJoined>(&*in.message)) {
                    (m.creator ? n.created : n.joined) += 1;
                    m.inRoomSince = now;
                    m.spawned = false;
                    (void)j;
                } else if (std::holds_alternative<Spawned>(*in.message)) {
                    ++n.spawnsSeen;
                } else if (const auto* r = std::get_if<Refused>(&*in.message)) {
                    // A refused joiner has already copied the creator's round, so it does not
                    // retry that room; it waits until the creator's round moves on.
                    ++n.refused;
                    ++n.byReason[static_cast<int>(r->reason)];
                }
            }
            // The replacement client starts connecting in this same pass, and the state check
            // below already looks at it.
            if (c.state() == ClientState::Disconnected) connect(m, host, port);
            if (c.state() == ClientState::Connected) {
                // The joiner acts only while its creator is in a room of a newer round than its
                // own. With the creator in round 5 and the joiner at 4, it joins round 5 once.
                Member& creator = members[static_cast<std::size_t>(m.pair * 2)];
                if (m.creator)
                    c.createRoom(roomOf(m.pair, ++m.round), {true, true, 2});
                else if (creator.client->inRoom() && creator.round > m.round)
                    c.joinRoom(roomOf(m.pair, m.round = creator.round));
            }
            // The spawn waits 50 ms after joining. The flag takes the request's result, so a
            // request that returns false is tried again on the next pass.
            if (c.inRoom() && !m.spawned && now - m.inRoomSince > 0.05) {
                m.spawned = c.requestSpawn("JugadorMP", {0, 1, 0}, {0, 0, 0, 1});
            }
            // Creators stay a little longer, so their joiner finds the room.
            if (c.inRoom() && now - m.inRoomSince > (m.creator ? 0.6 : 0.3)) c.leaveRoom();
            c.flush();
        }

        // Runs on the first pass and after each reset below; if no transport comes back, the next
        // pass tries again.
        if (!bad) {
            bad = engine::net::EnetTransport::connect(host, port);
            badServer = engine::net::kNoConnection;
        }
        events.clear();
        if (bad) bad->poll(events);
        for (const auto& e : events) {
            if (e.kind == engine::net::TransportEvent::Kind::Connected) badServer = e.connection;
            if (e.kind == engine::net::TransportEvent::Kind::Disconnected) {
                ++n.garbageDropped;
                badServer = engine::net::kNoConnection;
            }
        }
        if (bad && badServer != engine::net::kNoConnection) {
            // The packet is either 1000 bytes long or a short one of random length, filled with
            // random bytes.
            Bytes junk(static_cast<std::size_t>(random.range(0, 3) == 0 ? 1000 : random.range(1, 40)));
            for (auto& b : junk) b = static_cast<std::uint8_t>(random.range(0, 256));
            if (bad->send(badServer, engine::net::Channel::Reliable, junk)) ++n.garbageSent;
            bad->flush();
        }
        // The transport is discarded only on a pass that brought an event and left no connection,
        // such as a disconnect. A pass without events keeps it, because it may still be
        // connecting.
        if (!events.empty() && badServer == engine::net::kNoConnection) bad.reset();

        // One millisecond between passes keeps the loop from taking a whole core.
        struct timespec pause {
            0, 1'000'000
        };
        nanosleep(&pause, nullptr);
    }
    // Prints the number of members, which is the client count after rounding to pairs.
    std::printf(
        "huerto-rooms-load: %zu clients for %.0f s: rooms created %ld, joins %ld, spawns seen %ld, refusals "
        "%ld, "
        "connections lost %ld; bad client: %ld packets sent, dropped by the server %ld times\n",
        members.size(), seconds, n.created, n.joined, n.spawnsSeen, n.refused, n.lost, n.garbageSent,
        n.garbageDropped);
    for (int r = 1; r <= 8; ++r)
        if (n.byReason[r])
            std::printf("  refused %s: %ld\n", refusalName(static_cast<Refusal>(r)), n.byReason[r]);
    return 0;
}
