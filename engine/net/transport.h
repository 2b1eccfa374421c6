#pragma once
// The link between machines: connections, two channels and size-capped packets. A session drives one
// transport; the transport knows nothing of what the packets mean.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/net/byte_stream.h"

namespace engine::net {

// Names a remote machine on this transport. 0 is never a remote: a host's own client uses it.
using ConnectionId = std::uint32_t;
inline constexpr ConnectionId kNoConnection = 0xffffffffu;
inline constexpr ConnectionId kHostConnection = 0;

enum class Channel : std::uint8_t {
    Reliable = 0,    // delivered once, in order
    Unreliable = 1,  // may be lost or reordered; for state that the next packet replaces
};

// Larger packets are refused at the sender and dropped at the receiver (one UDP datagram, no fragments).
inline constexpr std::size_t kMaxPacketSize = 1200;

struct TransportEvent {
    enum class Kind : std::uint8_t { Connected, Disconnected, Packet };
    Kind kind = Kind::Packet;
    ConnectionId connection = kNoConnection;
    Channel channel = Channel::Reliable;
    Bytes data;
};

class Transport {
public:
    virtual ~Transport() = default;

    // False when the packet is over the cap or the connection is unknown; nothing is sent then.
    virtual bool send(ConnectionId to, Channel channel, ByteView packet) = 0;
    // Appends what arrived since the last poll (connections, disconnections, packets) in arrival order.
    virtual void poll(std::vector<TransportEvent>& out) = 0;
    virtual void disconnect(ConnectionId who) = 0;
    // Sends what is queued; called once at the end of a frame.
    virtual void flush() {}
};

}  // namespace engine::net
