/*
 * Runs the client side of the room protocol over a transport. poll() turns transport events into
 * decoded messages in incoming_, and the owner takes them one by one and passes each to apply(),
 * which updates the state and the room. Until then the state lags behind what has arrived.
 * Requests are checked against that state and leave through send().
 */
#include "engine/net/room_client.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/enet_transport.h"

namespace engine::room {

namespace {

// The longest prefix within the bound that does not end inside a character.
std::string cutToBound(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[n] is the first byte left out; while it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back. With a bound of 4, "abcé" has 5 bytes and text[4] is
    // the second byte of the é, so n drops to 3 and "abc" remains.
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;
    return std::string(text.substr(0, n));
}

}  // namespace

RoomClient::RoomClient(TransportFactory factory) : factory_(std::move(factory)) {
    if (!factory_)
        factory_ = [](const std::string& host, std::uint16_t port) -> std::unique_ptr<net::Transport> {
            return net::EnetTransport::connect(host, port);
        };
}

bool RoomClient::setGameVersion(std::string_view version) {
    if (state_ != ClientState::Disconnected || !validText(version, Limits::kMaxGameVersion)) {
        Log::warning("Room service: game version refused (it must be set before connecting)");
        return false;
    }
    gameVersion_ = version;
    return true;
}

void RoomClient::setNickname(std::string_view nickname) {
    std::string cut = cutToBound(nickname, Limits::kMaxNickname);
    if (!validText(cut, Limits::kMaxNickname)) {
        Log::warning("Room service: nickname refused (control characters or not UTF-8)");
        return;
    }
    if (cut == nickname_) return;
    nickname_ = std::move(cut);
    if (state_ == ClientState::Connected || state_ == ClientState::InRoom) send(SetNickname{nickname_});
}

// True means only that the attempt has started; poll() sends the greeting once the transport
// reports the connection.
bool RoomClient::connect(const std::string& host, std::uint16_t port) {
    if (state_ != ClientState::Disconnected) return false;
    transport_ = factory_(host, port);
    if (!transport_) {
        Log::warning("Room service: cannot connect to " + host + ":" + std::to_string(port));
        return false;
    }
    state_ = ClientState::Connecting;
    return true;
}

void RoomClient::disconnect() {
    awaitingRoom_ = false;
    if (transport_ && server_ != net::kNoConnection) {
        transport_->disconnect(server_);
        // Pushes the disconnect out before the transport is destroyed on the next line.
        transport_->flush();
    }
    transport_.reset();
    server_ = net::kNoConnection;
    state_ = ClientState::Disconnected;
    room_ = {};
    // Messages not yet taken are discarded and no end entry is queued, so the owner gets no
    // Incoming for a disconnect it asked for.
    incoming_.clear();
}

bool RoomClient::createRoom(std::string_view name, const RoomOptions& options) {
    if (state_ != ClientState::Connected || awaitingRoom_ || name.empty() ||
        !validText(name, Limits::kMaxRoomName) || options.maxPlayers < 0 ||
        options.maxPlayers > Limits::kMaxPlayersPerRoom)
        return false;
    // The flag follows the result of send(), so a request that never left does not block the next
    // one. apply() lowers it when the answer or the end of the connection is applied.
    return awaitingRoom_ = send(CreateRoom{std::string(name), options});
}

bool RoomClient::joinRoom(std::string_view name) {
    if (state_ != ClientState::Connected || awaitingRoom_ || name.empty() ||
        !validText(name, Limits::kMaxRoomName))
        return false;
    return awaitingRoom_ = send(JoinRoom{std::string(name)});
}

void RoomClient::leaveRoom() {
    if (state_ != ClientState::InRoom) return;
    send(LeaveRoom{});
    // The state changes without waiting for an answer, so messages about the old room may still
    // arrive afterwards.
    state_ = ClientState::Connected;
    room_ = {};
}

bool RoomClient::requestSpawn(std::string_view templateName, const std::array<float, 3>& position,
                              const std::array<float, 4>& rotation) {
    if (state_ != ClientState::InRoom || templateName.empty()) return false;
    return send(SpawnRequest{std::string(templateName), position, rotation});
}

bool RoomClient::send(const ClientMessage& m) {
    if (!transport_ || server_ == net::kNoConnection) return false;
    const Bytes bytes = encode(m);
    // An empty encoding counts as failure and nothing is sent.
    if (bytes.empty()) return false;
    transport_->send(server_, net::Channel::Reliable, bytes);
    // Any message restarts the keep-alive period, so pings go out only when the client is
    // otherwise quiet.
    lastSent_ = now_;
    return true;
}

void RoomClient::poll(double now) {
    now_ = now;
    if (!transport_) return;
    events_.clear();
    transport_->poll(events_);
    for (net::TransportEvent& e : events_) {
        switch (e.kind) {
            case net::TransportEvent::Kind::Connected:
                if (state_ != ClientState::Connecting) break;
                // Must be set before the greeting, because send() refuses while there is no server
                // connection.
                server_ = e.connection;
                state_ = ClientState::Greeting;
                send(Hello{Limits::kProtocol, gameVersion_, nickname_});
                break;
            case net::TransportEvent::Kind::Packet:
                if (e.connection != server_) break;
                if (auto m = decodeServerMessage(e.data))
                    incoming_.push_back({std::move(*m)});
                else
                    ++dropped_;
                break;
            case net::TransportEvent::Kind::Disconnected:
                lost();
                // lost() has destroyed the transport, so the rest of the batch and the ping are
                // skipped.
                return;
        }
    }
    // Relies on the order of ClientState: Greeting, Connected and InRoom all compare at or above
    // Greeting.
    if (state_ >= ClientState::Greeting && now - lastSent_ >= kPingInterval) send(Ping{});
    flush();
}

void RoomClient::flush() {
    if (transport_) transport_->flush();
}

// The end is queued behind what arrived before it, so the owner sees both in order.
void RoomClient::lost() {
    incoming_.push_back({std::nullopt});
    transport_.reset();
    server_ = net::kNoConnection;
}

Incoming RoomClient::takeIncoming() {
    // The queue must not be empty, so check hasIncoming() first.
    Incoming in = std::move(incoming_.front());
    incoming_.pop_front();
    return in;
}

void RoomClient::apply(const Incoming& in) {
    if (!in.message) {
        transport_.reset();
        server_ = net::kNoConnection;
        awaitingRoom_ = false;
        // After a lost link the state stays as it was until the end entry is applied here, and
        // connect() refuses until then unless disconnect() is called.
        state_ = ClientState::Disconnected;
        room_ = {};
        return;
    }
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Welcome>) {
                // Accepted only while greeting, so a stray welcome cannot take the client out of a
                // room.
                if (state_ == ClientState::Greeting) state_ = ClientState::Connected;
            } else if constexpr (std::is_same_v<T, RoomJoined>) {
                state_ = ClientState::InRoom;
                room_ = m;
                awaitingRoom_ = false;
            } else if constexpr (std::is_same_v<T, Refused>) {
                // A refused spawn says nothing about a create or join that is still out.
                if (m.operation != Operation::Spawn) awaitingRoom_ = false;
            } else if constexpr (std::is_same_v<T, PlayerEntered>) {
                // Ignores a notice that arrives after leaveRoom() has already emptied the room.
                if (inRoom()) room_.players.push_back(m.player);
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                std::erase_if(room_.players, [&](const PlayerInfo& p) { return p.actor == m.actor; });
            } else if constexpr (std::is_same_v<T, NicknameChanged>) {
                for (PlayerInfo& p : room_.players)
                    if (p.actor == m.player.actor) p.nickname = m.player.nickname;
            }
        },
        *in.message);
}

}  // namespace engine::room
