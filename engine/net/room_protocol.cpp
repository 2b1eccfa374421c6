/*
 * Turns room messages into packets and back. Encoding writes the kind byte, walks the message's
 * field list with a Writer and returns the bytes only if every check held. Decoding uses the kind
 * byte to pick the message type, walks the same list with a Reader and returns a message only if
 * every field passed and no bytes are left over. The order of fields in that list is the wire
 * order, so a change there changes both directions at once.
 */
#include "engine/net/room_protocol.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/utf8.h"
#include "engine/net/byte_stream.h"

namespace engine::room {

namespace {

// Each message's fields are listed once, in fields() below, and read or written by the same list: a
// Writer takes const fields and records whether they are valid, a Reader fills them and fails at the
// first short, out-of-range or badly encoded one.
class Writer {
public:
    bool u8(std::uint8_t v) {
        w_.u8(v);
        return true;
    }
    bool u16(std::uint16_t v) {
        w_.u16(v);
        return true;
    }
    bool u32(std::uint32_t v) {
        w_.u32(v);
        return true;
    }
    bool f32(float v) {
        w_.f32(v);
        // The bytes go out even when the value is bad; check() remembers the failure and finish()
        // throws the packet away.
        return check(std::isfinite(v));
    }
    bool text(const std::string& s, std::size_t maxBytes) {
        w_.text(s);
        return check(validText(s, maxBytes));
    }
    template <class E>
    bool code(const E& e, int last) {
        const int v = static_cast<int>(e);
        // The range is tested before the cast, so a code of 257 is refused instead of being
        // written as 1.
        return check(v >= 1 && v <= last) && u8(static_cast<std::uint8_t>(v));
    }
    bool flags(bool a, bool b) { return u8(static_cast<std::uint8_t>((a ? 1 : 0) | (b ? 2 : 0))); }
    // The count must pass before it is narrowed to a byte, since 256 entries would otherwise be
    // written as 0.
    bool count(std::size_t n, int max) {
        return check(n <= static_cast<std::size_t>(max)) && u8(static_cast<std::uint8_t>(n));
    }
    // Does nothing, because the list being written already has its size; it exists so that
    // fields() can call it on either side.
    template <class T>
    void resize(const std::vector<T>&, std::size_t) {}
    // A failure sticks in ok_ for the rest of the message, while the returned value lets the
    // caller stop early.
    bool check(bool ok) {
        ok_ = ok_ && ok;
        return ok;
    }
    Bytes finish() {
        // An empty result stands for failure; it cannot be mistaken for a message, as each one has
        // at least its kind byte.
        if (!ok_ || out_.size() > Limits::kMaxMessageBytes) return {};
        return std::move(out_);
    }

private:
    Bytes out_;
    // Built from out_, so it must stay declared after it.
    net::ByteWriter w_{out_};
    bool ok_ = true;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : r_(in) {}

    // The comma makes the read happen first and ok() report on it afterwards; on failure v holds
    // no usable value.
    bool u8(std::uint8_t& v) { return (v = r_.u8(), r_.ok()); }
    bool u16(std::uint16_t& v) { return (v = r_.u16(), r_.ok()); }
    bool u32(std::uint32_t& v) { return (v = r_.u32(), r_.ok()); }
    bool f32(float& v) { return (v = r_.f32(), r_.ok()) && std::isfinite(v); }
    bool text(std::string& s, std::size_t maxBytes) {
        return (s = r_.text(), r_.ok()) && validText(s, maxBytes);
    }
    template <class E>
    bool code(E& e, int last) {
        const int v = r_.u8();
        e = static_cast<E>(v);
        return r_.ok() && v >= 1 && v <= last;
    }
    bool flags(bool& a, bool& b) {
        const unsigned v = r_.u8();
        a = v & 1;
        b = v & 2;
        // Only the two low bits are known: 3 sets both flags, 4 is refused.
        return r_.ok() && !(v & ~3u);
    }
    bool count(std::size_t& n, int max) {
        n = r_.u8();
        return r_.ok() && n <= static_cast<std::size_t>(max);
    }
    template <class T>
    void resize(std::vector<T>& v, std::size_t n) {
        v.resize(n);
    }
    // Keeps no state, unlike the Writer's, so each caller must pass a false result on.
    bool check(bool ok) const { return ok; }
    bool done() const { return r_.finished(); }

private:
    net::ByteReader r_;
};

// A rotation must be a usable one: a zero quaternion would turn a spawned object into NaNs.
bool usableRotation(const std::array<float, 4>& q) {
    // This is the squared length, so the bounds accept lengths between 0.5 and 2. The identity
    // gives 1 and passes; (0, 0, 0, 0.5) gives exactly 0.25 and fails.
    const float n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    return n > 0.25f && n < 4.0f;
}

// For the Writer the message is const; a Reader's int fields go through a byte.
template <class Io, class Options>
bool options(Io& s, Options& o) {
    // The limit is checked twice because each side needs a different check. When writing, the int
    // must be tested, since 272 would become the byte 16 and look valid. When reading, the int
    // still has its old value and only the byte that arrived matters.
    std::uint8_t max = static_cast<std::uint8_t>(o.maxPlayers);
    if (!s.flags(o.isVisible, o.isOpen) ||
        !s.check(o.maxPlayers >= 0 && o.maxPlayers <= Limits::kMaxPlayersPerRoom) || !s.u8(max) ||
        !s.check(max <= Limits::kMaxPlayersPerRoom))
        return false;
    if constexpr (!std::is_const_v<Options>) o.maxPlayers = max;
    return true;
}
template <class Io, class Player>
bool player(Io& s, Player& p) {
    return s.u8(p.actor) && s.check(p.actor != 0) && s.text(p.nickname, Limits::kMaxNickname);
}
template <class Io, class Floats>
bool floats(Io& s, Floats& a) {
    for (auto& f : a)
        if (!s.f32(f)) return false;
    return true;
}
template <class Io, class Placed>
bool placed(Io& s, Placed& m) {
    return s.text(m.templateName, Limits::kMaxTemplateName) && s.check(!m.templateName.empty()) &&
           floats(s, m.position) && floats(s, m.rotation) && s.check(usableRotation(m.rotation));
}

// A refusal repeats a room name or a template name, so its bound is the larger of 32 and 48.
constexpr std::size_t kMaxRefusedName = std::max(Limits::kMaxRoomName, Limits::kMaxTemplateName);

template <class Io, class M>
bool fields(Io& s, M& m) {
    using T = std::remove_const_t<M>;
    if constexpr (std::is_same_v<T, Hello>)
        return s.u16(m.protocol) && s.text(m.gameVersion, Limits::kMaxGameVersion) &&
               s.text(m.nickname, Limits::kMaxNickname);
    else if constexpr (std::is_same_v<T, SetNickname>)
        return s.text(m.nickname, Limits::kMaxNickname);
    else if constexpr (std::is_same_v<T, CreateRoom>)
        return s.text(m.name, Limits::kMaxRoomName) && options(s, m.options);
    else if constexpr (std::is_same_v<T, JoinRoom>)
        return s.text(m.name, Limits::kMaxRoomName);
    else if constexpr (std::is_same_v<T, SpawnRequest>)
        return placed(s, m);
    else if constexpr (std::is_same_v<T, Welcome>)
        return s.u32(m.clientId) && s.check(m.clientId != 0);
    else if constexpr (std::is_same_v<T, RoomJoined>) {
        // When writing, n is the real number of players; when reading, count() replaces it with
        // the number from the packet.
        std::size_t n = m.players.size();
        if (!s.text(m.name, Limits::kMaxRoomName) || !s.u8(m.actor) || !s.check(m.actor != 0) ||
            !options(s, m.options) || !s.count(n, Limits::kMaxPlayersPerRoom))
            return false;
        // Comes after count() has capped n at 16, so a packet cannot ask for a larger list.
        // Sixteen players with the longest names make 1 + 33 + 4 + 16 * 34 = 582 bytes, which fits
        // the 640 allowed.
        s.resize(m.players, n);
        for (auto& p : m.players)
            if (!player(s, p)) return false;
        return true;
    } else if constexpr (std::is_same_v<T, Refused>)
        return s.code(m.operation, 3) && s.code(m.reason, 8) && s.text(m.name, kMaxRefusedName);
    else if constexpr (std::is_same_v<T, PlayerEntered> || std::is_same_v<T, NicknameChanged>)
        return player(s, m.player);
    else if constexpr (std::is_same_v<T, PlayerLeft>)
        return s.u8(m.actor) && s.check(m.actor != 0);
    else if constexpr (std::is_same_v<T, Spawned>)
        return s.u32(m.view) && s.check(m.view != 0) && s.u8(m.owner) && s.check(m.owner != 0) &&
               placed(s, m);
    else if constexpr (std::is_same_v<T, Despawned>)
        return s.u32(m.view) && s.check(m.view != 0);
    else
        return true;  // no fields
}

// The kind byte is the alternative's position in its variant, plus one, so 0 never names a message.
template <class Variant>
Bytes encodeAny(const Variant& message) {
    Writer w;
    // Hello is first in ClientMessage and gets 1, Ping is seventh and gets 7. Reordering a
    // variant's alternatives would renumber the messages on the wire.
    w.u8(static_cast<std::uint8_t>(message.index() + 1));
    // The result of fields() can be ignored here, because finish() looks at the failure the Writer
    // kept.
    std::visit([&](const auto& m) { fields(w, m); }, message);
    return w.finish();
}

// Turns the run-time index into a type by trying I = 0, 1, 2 and so on until it matches. A client
// kind byte of 8 gives index 7, runs past the seven alternatives and yields nothing.
template <class Variant, std::size_t I = 0>
std::optional<Variant> decodeAs(std::size_t index, Reader& r) {
    if constexpr (I == std::variant_size_v<Variant>) {
        return std::nullopt;
    } else {
        if (index != I) return decodeAs<Variant, I + 1>(index, r);
        std::variant_alternative_t<I, Variant> m;
        if (!fields(r, m) || !r.done()) return std::nullopt;
        return Variant(std::in_place_index<I>, std::move(m));
    }
}

template <class Variant>
std::optional<Variant> decodeAny(std::span<const std::uint8_t> bytes) {
    // The empty test must come first, as the next one reads bytes[0]; a 0 there would wrap around
    // in the subtraction below.
    if (bytes.empty() || bytes[0] == 0 || bytes.size() > Limits::kMaxMessageBytes) return std::nullopt;
    Reader r(bytes.subspan(1));
    return decodeAs<Variant>(std::size_t(bytes[0]) - 1, r);
}

}  // namespace

bool validText(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    // The loop has no step of its own: decode() moves at past the character it read.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = utf8::decode(text, at);
        if (!c || *c < 0x20 || (*c >= 0x7f && *c < 0xa0)) return false;  // C0, DEL and C1 controls
    }
    return true;
}

Bytes encode(const ClientMessage& message) { return encodeAny(message); }
Bytes encode(const ServerMessage& message) { return encodeAny(message); }

std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes) {
    return decodeAny<ClientMessage>(bytes);
}
std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes) {
    return decodeAny<ServerMessage>(bytes);
}

const char* refusalName(Refusal reason) {
    switch (reason) {
        case Refusal::Exists:
            return "exists";
        case Refusal::NotFound:
            return "not found";
        case Refusal::Full:
            return "full";
        case Refusal::Closed:
            return "closed";
        case Refusal::InRoom:
            return "already in a room";
        case Refusal::TooMany:
            return "over the connection's share";
        case Refusal::BadName:
            return "bad name";
        case Refusal::NotConnected:
            return "not connected";
    }
    // Reached only by a value outside the enum; leaving out a default lets compilers warn about an
    // unhandled reason.
    return "unknown";
}

}  // namespace engine::room
