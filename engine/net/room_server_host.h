#pragma once
// The room server on a transport: each connection the transport names is a client, each packet goes to
// the room rules, and the rules' answers go back on the reliable channel. One thread; whoever owns it
// calls service() in a loop (the server program) or once per frame (tests, on a loopback).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/room_server.h"
#include "engine/net/transport.h"

namespace engine::room {

class RoomServerHost : public RoomServerOutput {
public:
    RoomServerHost(RoomServerConfig config, std::unique_ptr<net::Transport> transport);
    // On UDP at address:port (port 0 takes a free one; see port()); null with the error logged.
    static std::unique_ptr<RoomServerHost> listen(const std::string& address, std::uint16_t port,
                                                  RoomServerConfig config = {});

    // Handles everything that arrived, runs the timeouts at `now` (seconds) and sends the answers.
    void service(double now);
    std::uint16_t port() const { return port_; }
    RoomServer& server() { return server_; }

    void send(ClientId client, std::span<const std::uint8_t> bytes) override;
    void disconnect(ClientId client) override;

private:
    std::unique_ptr<net::Transport> transport_;
    RoomServer server_;
    std::uint16_t port_ = 0;
    std::vector<net::TransportEvent> events_;  // scratch for service
};

}  // namespace engine::room
