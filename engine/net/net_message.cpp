/*
 * Turns each message struct into bytes and back. An encoder writes the type byte and then the
 * fields in a fixed order, and decodeMessage must read them in that same order, so a change to one
 * side needs the same change to the other. Decoding also checks the values, so the session gets
 * either a complete message or nothing.
 */
#include "engine/net/net_message.h"

#include <cmath>

namespace engine::net {

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// A rotation must be near unit length: anything else is not a rotation and would shear the object.
bool rotation(const glm::quat& q) {
    if (!finite(q)) return false;
    // The bounds apply to the squared length, so lengths from about 0.95 to 1.05 pass, which
    // leaves room for rounding. A quaternion with only w = 1.1 gives 1.21 and is refused.
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return n > 0.9f && n < 1.1f;
}
}  // namespace

void encode(const WelcomeMessage& m, Bytes& out) {
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::Welcome));
    w.u32(m.yourConnection);
}

void encode(const SpawnMessage& m, Bytes& out) {
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::Spawn));
    w.u32(m.netId);
    w.text(m.templateName);
    w.u32(m.owner);
    w.vec3(m.position);
    w.quat(m.rotation);
    w.vec3(m.velocity);
}

void encode(const DespawnMessage& m, Bytes& out) {
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::Despawn));
    w.u32(m.netId);
}

bool encode(const CallMessage& m, Bytes& out) {
    // Cleared before the size check, so a refused call leaves no bytes of an earlier message in
    // the buffer.
    out.clear();
    if (m.payload.size() > kMaxCallPayload) return false;
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::Call));
    w.u32(m.netId);
    w.u8(m.component);
    w.u8(m.call);
    // No length is written: the payload runs to the end of the packet, and the decoder takes
    // whatever remains.
    w.bytes(m.payload);
    return true;
}

void encode(const TransformMessage& m, Bytes& out) {
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::Transform));
    w.u32(m.netId);
    w.vec3(m.position);
    w.quat(m.rotation);
}

std::optional<Message> decodeMessage(ByteView packet) {
    if (packet.empty() || packet.size() > kMaxPacketSize) return std::nullopt;
    ByteReader r(packet);
    // The byte may hold any value; one that names no type matches no case and reaches the final
    // return.
    switch (static_cast<MessageType>(r.u8())) {
        case MessageType::Welcome: {
            WelcomeMessage m;
            m.yourConnection = r.u32();
            if (!r.finished() || m.yourConnection == kNoConnection) return std::nullopt;
            return m;
        }
        case MessageType::Spawn: {
            SpawnMessage m;
            m.netId = r.u32();
            m.templateName = r.text();
            m.owner = r.u32();
            m.position = r.vec3();
            m.rotation = r.quat();
            m.velocity = r.vec3();
            // The owner is not checked here, because kNoConnection is a valid value for a
            // server-owned object.
            if (!r.finished() || m.netId == 0 || m.templateName.empty() || !finite(m.position) ||
                !rotation(m.rotation) || !finite(m.velocity))
                return std::nullopt;
            return m;
        }
        case MessageType::Despawn: {
            DespawnMessage m;
            m.netId = r.u32();
            if (!r.finished() || m.netId == 0) return std::nullopt;
            return m;
        }
        case MessageType::Call: {
            CallMessage m;
            m.netId = r.u32();
            m.component = r.u8();
            m.call = r.u8();
            m.payload = r.rest();
            // Only ok() is asked for, since a call has no fixed length and rest() has already
            // taken the remaining bytes.
            if (!r.ok() || m.netId == 0) return std::nullopt;
            return m;
        }
        case MessageType::Transform: {
            TransformMessage m;
            m.netId = r.u32();
            m.position = r.vec3();
            m.rotation = r.quat();
            if (!r.finished() || m.netId == 0 || !finite(m.position) || !rotation(m.rotation))
                return std::nullopt;
            return m;
        }
    }
    return std::nullopt;
}

}  // namespace engine::net
