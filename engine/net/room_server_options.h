#pragma once
// The room server program's command line, parsed strictly: a run starts as asked or not at all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/room_server.h"
#include "engine/net/room_service.h"

namespace engine::room {

struct RoomServerOptions {
    std::string address = "127.0.0.1";                       // IPv4; 0.0.0.0 serves every interface
    std::uint16_t port = RoomServiceSettings::kDefaultPort;  // 0 takes a free one
    RoomServerConfig config;
    double statsEvery = 0;  // seconds between stats lines; 0 = only at the end
    bool quiet = false;     // no line per room
};

struct RoomServerCommandLine {
    RoomServerOptions options;
    std::optional<int> exitCode;  // 0 after --help, 2 for a bad command line
    std::string output;           // the help text
    std::string error;
};

RoomServerCommandLine parseRoomServerCommandLine(std::span<const std::string_view> args);

// "HOST:PORT" with a port of 1 to 65535 (the game's --rooms option).
std::optional<std::pair<std::string, std::uint16_t>> parseHostAndPort(std::string_view text);

}  // namespace engine::room
