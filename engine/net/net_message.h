#pragma once
// The session's wire messages, with one encoder and one decoder. The decoder trusts nothing: a packet
// that is empty, truncated, too long, of an unknown type or with a non-finite pose decodes to nothing.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <variant>

#include "engine/net/byte_stream.h"
#include "engine/net/transport.h"

namespace engine::net {

// Names a networked object on every machine; issued by the server, never reused within a session.
using NetId = std::uint32_t;

enum class MessageType : std::uint8_t {
    Welcome = 1,    // server to client: the id the server knows the client by
    Spawn = 2,      // server to client
    Despawn = 3,    // server to client
    Call = 4,       // a server call (client to server) or an observer call (server to client)
    Transform = 5,  // pose of an object, from its authority (unreliable)
};

struct WelcomeMessage {
    ConnectionId yourConnection = kNoConnection;
};

struct SpawnMessage {
    NetId netId = 0;
    std::string templateName;  // 1 to 255 bytes
    ConnectionId owner = kNoConnection;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 velocity{0.0f};
};

struct DespawnMessage {
    NetId netId = 0;
};

struct CallMessage {
    NetId netId = 0;
    std::uint8_t component = 0;  // index among the object's networked components
    std::uint8_t call = 0;       // the number the call was registered under
    ByteView payload;            // points into the decoded packet
};

struct TransformMessage {
    NetId netId = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

using Message = std::variant<WelcomeMessage, SpawnMessage, DespawnMessage, CallMessage, TransformMessage>;

// The largest payload of a call that still fits one packet.
inline constexpr std::size_t kMaxCallPayload = kMaxPacketSize - 1 - 4 - 1 - 1;

void encode(const WelcomeMessage& m, Bytes& out);
void encode(const SpawnMessage& m, Bytes& out);
void encode(const DespawnMessage& m, Bytes& out);
// False (and nothing written) when the payload does not fit a packet.
bool encode(const CallMessage& m, Bytes& out);
void encode(const TransformMessage& m, Bytes& out);

// A CallMessage's payload points into `packet`, which must outlive it.
std::optional<Message> decodeMessage(ByteView packet);

}  // namespace engine::net
