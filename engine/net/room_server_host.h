#pragma once
// The room server on ENet: binds an address, maps each peer to a client id when it connects, and hands
// every packet to the room rules. One thread; whoever owns it calls service() in a loop.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/room_server.h"

namespace engine::room {

class RoomServerHost {
public:
    explicit RoomServerHost(RoomServerConfig config = {});
    ~RoomServerHost();
    RoomServerHost(const RoomServerHost&) = delete;
    RoomServerHost& operator=(const RoomServerHost&) = delete;

    // Port 0 takes a free one (see port()). False with the reason when the address cannot be bound.
    bool listen(const std::string& address, std::uint16_t port, std::string* why = nullptr);
    std::uint16_t port() const;
    // Waits up to timeoutMs for traffic, handles all of it, then runs the timeouts at `now` (seconds).
    void service(int timeoutMs, double now);

    RoomServer& server();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::room
