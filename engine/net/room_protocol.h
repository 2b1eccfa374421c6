#pragma once
// The room service's wire format: the messages between a room client and the room server, their limits,
// and one encoder and one decoder per direction. A message is one packet: a kind byte, then its fields,
// little-endian; a text is a length byte and that many bytes of UTF-8. Decoding checks every length, every
// text's bound and encoding, every number's range and that nothing trails, so a bad packet is refused
// whole rather than read in part.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace engine::room {

// Limits shared by both sides. Texts are counted in bytes.
struct Limits {
    static constexpr std::uint16_t kProtocol = 1;
    static constexpr std::size_t kMaxMessageBytes = 640;  // a bigger packet is dropped unread
    static constexpr std::size_t kMaxRoomName = 32;
    static constexpr std::size_t kMaxNickname = 32;
    static constexpr std::size_t kMaxTemplateName = 48;
    static constexpr std::size_t kMaxGameVersion = 16;
    static constexpr int kMaxPlayersPerRoom = 16;  // also what a limit of 0 ("no limit") means
    // A room's join answer lists its players; the packet bound holds this many with the longest names.
    static_assert(kMaxMessageBytes >= 8 + kMaxRoomName + kMaxPlayersPerRoom * (2 + kMaxNickname));
};

using ActorNumber = std::uint8_t;  // 1.. within a room; 0 is nobody
using ViewId = std::uint32_t;      // never reused within one server run; 0 is none

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = 0;  // 0 = the service's own cap
};

// Why an operation was refused.
enum class Refusal : std::uint8_t {
    Exists = 1,       // create: the name is taken
    NotFound = 2,     // join: no room of that name (or it is not visible to joins by name)
    Full = 3,         // join: the player limit is reached
    Closed = 4,       // join: the room is not open
    InRoom = 5,       // create or join while already in a room
    TooMany = 6,      // the connection's share (rooms created, spawns) is used up
    BadName = 7,      // an empty name
    NotConnected = 8  // said before the greeting was answered
};

enum class Operation : std::uint8_t { CreateRoom = 1, JoinRoom = 2, Spawn = 3 };

// Client to server.
struct Hello {
    std::uint16_t protocol = Limits::kProtocol;
    std::string gameVersion;
    std::string nickname;
};
struct SetNickname {
    std::string nickname;
};
struct CreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
};
struct LeaveRoom {};
// The owner is whoever sends it: the message names no actor.
struct SpawnRequest {
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
};
struct Ping {};

using ClientMessage = std::variant<Hello, SetNickname, CreateRoom, JoinRoom, LeaveRoom, SpawnRequest, Ping>;

// Server to client.
struct Welcome {
    std::uint32_t clientId = 0;
};
struct PlayerInfo {
    ActorNumber actor = 0;
    std::string nickname;
};
struct RoomJoined {
    std::string name;
    ActorNumber actor = 0;  // the receiver's own number
    RoomOptions options;
    std::vector<PlayerInfo> players;  // every player in the room, the receiver included
};
struct Refused {
    Operation operation = Operation::CreateRoom;
    Refusal reason = Refusal::NotFound;
    std::string name;  // the room or template the operation named
};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    ActorNumber actor = 0;
};
struct NicknameChanged {
    PlayerInfo player;
};
struct Spawned {
    ViewId view = 0;
    ActorNumber owner = 0;
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
};
struct Despawned {
    ViewId view = 0;
};
struct Pong {};

using ServerMessage = std::variant<Welcome, RoomJoined, Refused, PlayerEntered, PlayerLeft, NicknameChanged,
                                   Spawned, Despawned, Pong>;

using Bytes = std::vector<std::uint8_t>;  // as the transports carry them

// Encoding refuses (empty result) what the other side would refuse: texts over their bound or not
// UTF-8, numbers out of range, a packet over kMaxMessageBytes.
Bytes encode(const ClientMessage& message);
Bytes encode(const ServerMessage& message);
std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes);
std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes);

// Whether a text may travel as a name: within the bound, UTF-8, and free of control characters.
bool validText(std::string_view text, std::size_t maxBytes);

const char* refusalName(Refusal reason);

}  // namespace engine::room
