#pragma once
// An in-process room server that links connect to without sockets, for tests: messages reach the
// server the moment they are sent, and its answers wait in each link until that link is polled.
#include <memory>

#include "engine/net/room_link.h"
#include "engine/net/room_server.h"

namespace engine::room {

class RoomLoopback {
public:
    explicit RoomLoopback(RoomServerConfig config = {});
    ~RoomLoopback();
    RoomLoopback(const RoomLoopback&) = delete;
    RoomLoopback& operator=(const RoomLoopback&) = delete;

    // A link that reaches this server whatever address it is opened with; it may outlive the server
    // (it then reads as disconnected).
    std::unique_ptr<RoomLink> makeLink();
    RoomServer& server();
    // The server's clock, for its timeouts.
    void advance(double seconds);

    struct State;  // shared with the links, so a link may outlive the server

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine::room
