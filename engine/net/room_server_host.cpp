/*
 * Carries traffic between a transport and the room rules. One service() pass polls the transport
 * into a scratch list, turns each event into a call on the rules, runs the timeouts, then flushes.
 * The rules answer through send() and disconnect(), which come back into this object while the
 * pass is still running.
 */
#include "engine/net/room_server_host.h"

#include <algorithm>

#include "engine/net/enet_transport.h"

namespace engine::room {

RoomServerHost::RoomServerHost(RoomServerConfig config, std::unique_ptr<net::Transport> transport)
    : transport_(std::move(transport)), server_(config, *this) {}

std::unique_ptr<RoomServerHost> RoomServerHost::listen(const std::string& address, std::uint16_t port,
                                                       RoomServerConfig config) {
    // A few slots past the cap, so that a refused client is told so rather than left unanswered.
    const auto slots = static_cast<std::size_t>(std::min(config.maxClients + 16, 4095));
    // The default cap of 512 asks for 528 slots; the 4095 bound takes over from a cap of 4080 up.
    auto enet = net::EnetTransport::listen(address, port, slots);
    if (!enet) return nullptr;
    // Read before the move below, which leaves `enet` null.
    const std::uint16_t bound = enet->boundPort();
    auto host = std::make_unique<RoomServerHost>(config, std::move(enet));
    host->port_ = bound;
    return host;
}

void RoomServerHost::service(double now) {
    events_.clear();
    transport_->poll(events_);
    for (const net::TransportEvent& e : events_) {
        switch (e.kind) {
            case net::TransportEvent::Kind::Connected:
                if (!server_.connected(e.connection, now)) transport_->disconnect(e.connection);
                break;
            case net::TransportEvent::Kind::Packet:
                server_.received(e.connection, e.data, now);
                break;
            case net::TransportEvent::Kind::Disconnected:
                server_.disconnected(e.connection);
                break;
        }
    }
    server_.tick(now);
    // Flushed last, so that answers and whatever tick() sends leave in the same pass.
    transport_->flush();
}

void RoomServerHost::send(ClientId client, std::span<const std::uint8_t> bytes) {
    transport_->send(client, net::Channel::Reliable, bytes);
}

void RoomServerHost::disconnect(ClientId client) { transport_->disconnect(client); }

}  // namespace engine::room
