/*
 * Carries packets over ENet for a listening server or a client with a single peer. The two
 * factories create the host, and poll then turns ENet events into transport events. Connections
 * are known to callers by an id, which is kept both in the ENet peer's data pointer and as the key
 * of peers_; the two must change together. Outgoing packets are queued by send and leave on the
 * next flush or poll.
 */
#include "engine/net/enet_transport.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/core/log.h"

namespace engine::net {

namespace {
constexpr std::size_t kChannels = 2;

// ENet wants one global initialisation; it stays for the rest of the process.
bool ensureEnet() {
    // The outcome of the one attempt is kept, so after a failure later calls return false without
    // trying again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    if (!ok) Log::error("net: ENet could not be initialised");
    return ok;
}

// ENet would otherwise reassemble packets of up to 32 MB from a peer that ignores the cap; with the cap
// it refuses their fragments before it buffers them.
void capPackets(ENetHost* host) { host->maximumPacketSize = kMaxPacketSize; }

// The pointer field holds the id itself, not an address. Null reads as 0, which means the peer has
// no id yet.
ConnectionId idOf(const ENetPeer* peer) {
    return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data));
}
}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::listen(const std::string& address, std::uint16_t port,
                                                     std::size_t maxClients) {
    if (!ensureEnet()) return nullptr;
    ENetAddress a{};
    // Accepts a numeric IP only, while connect below also resolves host names, which can block.
    if (enet_address_set_host_ip(&a, address.c_str()) != 0) {
        Log::error("net: bad listen address " + address);
        return nullptr;
    }
    a.port = port;
    // Owned from here on, so an early return destroys it; the destructor copes with a null host_.
    // A transport that is returned has a host, which poll relies on.
    std::unique_ptr<EnetTransport> t(new EnetTransport());
    t->host_ = enet_host_create(&a, maxClients, kChannels, 0, 0);
    if (!t->host_) {
        Log::error("net: cannot listen on " + address + ":" + std::to_string(port));
        return nullptr;
    }
    capPackets(t->host_);
    // Asks the socket for its real port: with port 0 the system picks a free one.
    ENetAddress bound{};
    if (enet_socket_get_address(t->host_->socket, &bound) == 0) t->boundPort_ = bound.port;
    return t;
}

std::unique_ptr<EnetTransport> EnetTransport::connect(const std::string& address, std::uint16_t port) {
    if (!ensureEnet()) return nullptr;
    ENetAddress a{};
    if (enet_address_set_host(&a, address.c_str()) != 0) {
        Log::error("net: cannot resolve " + address);
        return nullptr;
    }
    a.port = port;
    std::unique_ptr<EnetTransport> t(new EnetTransport());
    // No address makes this a client host, with room for one peer and no bandwidth limits.
    t->host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!t->host_) {
        Log::error("net: cannot open a client socket");
        return nullptr;
    }
    capPackets(t->host_);
    // Only starts the handshake. The outcome arrives through poll, and a failed attempt shows up
    // there as Disconnected with no Connected before it.
    ENetPeer* peer = enet_host_connect(t->host_, &a, kChannels, 0);
    if (!peer) {
        Log::error("net: cannot connect to " + address + ":" + std::to_string(port));
        return nullptr;
    }
    const ConnectionId id = t->nextId_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    t->peers_[id] = peer;
    return t;
}

EnetTransport::~EnetTransport() {
    if (!host_) return;
    // Notifies each peer at once without waiting for an acknowledgement, as nobody will poll this
    // host again.
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

bool EnetTransport::send(ConnectionId to, Channel channel, ByteView packet) {
    auto it = peers_.find(to);
    if (it == peers_.end() || packet.size() > kMaxPacketSize) return false;
    const bool reliable = channel == Channel::Reliable;
    // ENet copies the bytes here, so the caller may reuse its buffer straight away. Unsequenced
    // packets can be lost or arrive out of order.
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!p) return false;
    // ENet owns the packet only once it has been queued successfully; otherwise it must be freed
    // here.
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    return true;
}

void EnetTransport::poll(std::vector<TransportEvent>& out) {
    ENetEvent e;
    // A zero timeout never waits: the loop drains what is ready and ends on 0 (nothing left) or a
    // negative result (error).
    while (enet_host_service(host_, &e, 0) > 0) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // A client's peer got its id when it asked to connect; a server names newcomers here.
                ConnectionId id = idOf(e.peer);
                if (id == 0) {
                    id = nextId_++;
                    e.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    peers_[id] = e.peer;
                }
                out.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Read the id before clearing it. ENet reuses peer slots, and a stale id would
                // make poll take the next newcomer in this slot for the old connection.
                const ConnectionId id = idOf(e.peer);
                e.peer->data = nullptr;
                if (peers_.erase(id) > 0)
                    out.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const ConnectionId id = idOf(e.peer);
                // Belt and braces: nothing over the cap is ever handed up.
                if (peers_.count(id) != 0 && e.packet->dataLength <= kMaxPacketSize) {
                    const Channel ch = e.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                    // The payload is copied because the ENet packet is destroyed just below.
                    out.push_back({TransportEvent::Kind::Packet, id, ch,
                                   Bytes(e.packet->data, e.packet->data + e.packet->dataLength)});
                } else {
                    droppedOversized_ += 1;
                }
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void EnetTransport::disconnect(ConnectionId who) {
    auto it = peers_.find(who);
    if (it == peers_.end()) return;
    // For a connected peer the entry stays in peers_ until poll sees the disconnect event, so that
    // Disconnected can still be reported with its id.
    enet_peer_disconnect(it->second, 0);
}

void EnetTransport::flush() {
    // Sends what is queued without waiting for the next poll; it delivers no events.
    if (host_) enet_host_flush(host_);
}

}  // namespace engine::net
