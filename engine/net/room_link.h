#pragma once
// One client's connection to a room server, as the room client sees it: open, send whole messages, and
// collect what happened since the last poll. The ENet link is the real one; the loopback serves tests
// with an in-process server and no sockets.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/room_protocol.h"

namespace engine::room {

struct LinkEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    Bytes bytes;  // for Received
};

class RoomLink {
public:
    virtual ~RoomLink() = default;
    // Starts connecting; false when that cannot even begin (a bad address, no socket).
    virtual bool open(const std::string& host, std::uint16_t port) = 0;
    // Reliable and in order.
    virtual void send(std::span<const std::uint8_t> bytes) = 0;
    // Appends what happened since the last poll; never blocks.
    virtual void poll(std::vector<LinkEvent>& out) = 0;
    virtual void close() = 0;
};

// A link over ENet on UDP.
std::unique_ptr<RoomLink> makeEnetLink();

}  // namespace engine::room
