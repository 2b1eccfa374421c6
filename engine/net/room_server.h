#pragma once
// The room server's rules, apart from any transport: greetings, rooms by exact name within one game
// version, actor numbers, spawns buffered for later joiners, leaves, caps and timeouts. It trusts no
// client: the sender is always the connection the transport names, never a field of the message, so an
// actor spawns and leaves only for itself.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/room_protocol.h"

namespace engine::room {

using ClientId = std::uint32_t;  // given by the transport, never reused in one run

// Defaults in one place; times in seconds of the server's clock.
struct RoomServerConfig {
    int maxClients = 512;               // connections past this are refused at once (1..65535)
    int maxRoomsCreatedPerClient = 64;  // over one connection's life: a churn of creates is cut off
    int maxSpawnsPerActor = 16;         // buffered per actor; bounds what a room holds for late joiners
    int maxMalformedPerClient = 8;      // refused packets tolerated before the connection is dropped
    double greetingTimeout = 5;         // from connecting to a valid greeting
    double silenceTimeout = 15;         // nothing received at all (clients ping every second)
    double idleTimeout = 600;           // greeted but outside any room

    bool valid() const;
};

struct RoomServerStats {
    std::uint64_t roomsCreated = 0;  // rooms served since start
    std::uint64_t roomsOpen = 0;
    std::uint64_t joins = 0;  // successful joins of an existing room
    std::uint64_t clients = 0;
    std::uint64_t refusedConnections = 0;
    std::uint64_t refusedOperations = 0;
    std::uint64_t malformedDropped = 0;  // undecodable, out of order or repeated greetings
    std::uint64_t oversizedDropped = 0;
    std::uint64_t timedOut = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
};

// What the server asks of its transport.
class RoomServerOutput {
public:
    virtual ~RoomServerOutput() = default;
    virtual void send(ClientId client, std::span<const std::uint8_t> bytes) = 0;
    // The server has already forgotten the client when it asks this.
    virtual void disconnect(ClientId client) = 0;
};

class RoomServer {
public:
    RoomServer(RoomServerConfig config, RoomServerOutput& output);

    // False when the server is full: the transport should drop the connection.
    bool connected(ClientId client, double now);
    void received(ClientId client, std::span<const std::uint8_t> bytes, double now);
    void disconnected(ClientId client);
    // Times out greetings, silences and idlers.
    void tick(double now);

    const RoomServerStats& stats() const { return stats_; }
    const RoomServerConfig& config() const { return config_; }
    // Players of a room, by actor number, or empty when there is none (for tests and logs).
    std::vector<ActorNumber> actorsIn(const std::string& gameVersion, const std::string& room) const;

private:
    struct Client {
        double connectedAt = 0;
        double lastHeard = 0;
        double leftRoomAt = 0;
        bool greeted = false;
        std::string gameVersion;
        std::string nickname;
        std::string roomKey;  // empty outside a room
        ActorNumber actor = 0;
        int roomsCreated = 0;
        int spawns = 0;
        int malformed = 0;
    };
    struct Member {
        ClientId client;
        ActorNumber actor;
    };
    struct Room {
        std::string name;
        RoomOptions options;
        std::vector<Member> members;
        std::vector<Spawned> spawns;  // buffered for later joiners, in spawn order
        int nextActor = 1;
    };

    void handle(ClientId id, Client& c, ClientMessage&& m, double now);
    void greet(ClientId id, Client& c, const Hello& m, double now);
    void create(ClientId id, Client& c, const CreateRoom& m);
    void join(ClientId id, Client& c, const JoinRoom& m);
    void enter(ClientId id, Client& c, const std::string& key, Room& room);
    void leave(ClientId id, Client& c, double now);
    void spawn(ClientId id, Client& c, const SpawnRequest& m);
    void rename(ClientId id, Client& c, const SetNickname& m);
    void refuse(ClientId id, Operation op, Refusal reason, const std::string& name);
    void malformed(ClientId id, Client& c);
    void drop(ClientId id);
    void send(ClientId id, const ServerMessage& m);
    void broadcast(const Room& room, const ServerMessage& m, ClientId except);
    int limitOf(const Room& room) const;

    RoomServerConfig config_;
    RoomServerOutput& out_;
    std::unordered_map<ClientId, Client> clients_;
    std::map<std::string, Room, std::less<>> rooms_;  // by game version, a NUL, then the name
    ViewId nextView_ = 1;
    RoomServerStats stats_;
    std::vector<ClientId> expired_;  // scratch for tick
};

}  // namespace engine::room
