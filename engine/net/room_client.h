#pragma once
// A room client without an engine: the connection, the greeting with the game version, and the state
// that the server's messages change (welcome, room, actor number, players). Messages are decoded as they
// arrive and kept in order until the owner takes them, so it can hold them back (while a scene loads).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/room_protocol.h"
#include "engine/net/transport.h"

namespace engine::room {

enum class ClientState { Disconnected, Connecting, Greeting, Connected, InRoom };

// Something that happened on the connection, in arrival order: a message, or its end.
struct Incoming {
    std::optional<ServerMessage> message;  // empty: the connection is gone
};

class RoomClient {
public:
    // Opens a transport toward host:port (null when it cannot even start); the default is ENet.
    using TransportFactory =
        std::function<std::unique_ptr<net::Transport>(const std::string&, std::uint16_t)>;
    static constexpr double kPingInterval = 1.0;  // seconds; the server drops a silent client

    explicit RoomClient(TransportFactory factory = {});

    // The version goes out with the greeting, so it must be set before connecting: clients of
    // different versions never meet. Refused (false) when over its bound or while connected.
    bool setGameVersion(std::string_view version);
    const std::string& gameVersion() const { return gameVersion_; }
    // A nickname over its bound is cut at a character boundary. Sent at once when connected.
    void setNickname(std::string_view nickname);
    const std::string& nickname() const { return nickname_; }

    bool connect(const std::string& host, std::uint16_t port);
    void disconnect();
    // Each refuses (false) what the server would refuse anyway: a bad name, the wrong state, a create or
    // join while the answer to another is awaited.
    bool createRoom(std::string_view name, const RoomOptions& options);
    bool joinRoom(std::string_view name);
    void leaveRoom();
    bool requestSpawn(std::string_view templateName, const std::array<float, 3>& position,
                      const std::array<float, 4>& rotation);

    // Reads the transport; `now` is any steady clock in seconds (for the keep-alive).
    void poll(double now);
    // Sends what is queued (poll does it too).
    void flush();
    // The oldest message not yet taken; apply() it before acting on it so the state matches.
    bool hasIncoming() const { return !incoming_.empty(); }
    Incoming takeIncoming();
    void apply(const Incoming& in);

    ClientState state() const { return state_; }
    bool inRoom() const { return state_ == ClientState::InRoom; }
    const std::string& roomName() const { return room_.name; }
    const RoomOptions& roomOptions() const { return room_.options; }
    ActorNumber localActor() const { return room_.actor; }
    const std::vector<PlayerInfo>& players() const { return room_.players; }
    std::uint64_t droppedMessages() const { return dropped_; }

private:
    bool send(const ClientMessage& m);

    void lost();

    TransportFactory factory_;
    std::unique_ptr<net::Transport> transport_;
    net::ConnectionId server_ = net::kNoConnection;
    std::string gameVersion_;
    std::string nickname_;
    ClientState state_ = ClientState::Disconnected;
    RoomJoined room_;
    std::deque<Incoming> incoming_;
    std::vector<net::TransportEvent> events_;  // scratch for poll
    double lastSent_ = 0;
    double now_ = 0;
    std::uint64_t dropped_ = 0;
    bool awaitingRoom_ = false;  // a create or join is out
};

}  // namespace engine::room
