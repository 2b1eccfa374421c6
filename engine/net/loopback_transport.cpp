/*
 * Links a server endpoint and its clients inside one process: sending copies a packet into the
 * other side's inbox, and polling moves that inbox to the caller. Each endpoint keeps two maps
 * under its own connection ids, one to the peer and one to the id the peer uses for it, so a link
 * must be added to or removed from both maps on both sides together.
 */
#include "engine/net/loopback_transport.h"

namespace engine::net {

namespace {
// What a client endpoint calls its one connection, the server.
constexpr ConnectionId kServerSide = 1;
}  // namespace

LoopbackTransport::~LoopbackTransport() {
    // The peers hold raw pointers to this endpoint, so their entries must go before it does.
    for (auto& [id, peer] : peers_) {
        const ConnectionId remote = remoteIds_[id];
        peer->peers_.erase(remote);
        peer->remoteIds_.erase(remote);
        peer->receive({TransportEvent::Kind::Disconnected, remote, Channel::Reliable, {}});
    }
    hub_->forget(this);
}

bool LoopbackTransport::send(ConnectionId to, Channel channel, ByteView packet) {
    auto it = peers_.find(to);
    if (it == peers_.end() || packet.size() > kMaxPacketSize) return false;
    it->second->receive(
        {TransportEvent::Kind::Packet, remoteIds_[to], channel, Bytes(packet.begin(), packet.end())});
    return true;
}

void LoopbackTransport::poll(std::vector<TransportEvent>& out) {
    while (!inbox_.empty()) {
        out.push_back(std::move(inbox_.front()));
        inbox_.pop_front();
    }
}

void LoopbackTransport::disconnect(ConnectionId who) {
    auto it = peers_.find(who);
    if (it == peers_.end()) return;
    LoopbackTransport* peer = it->second;
    const ConnectionId remote = remoteIds_[who];
    peer->peers_.erase(remote);
    peer->remoteIds_.erase(remote);
    peer->receive({TransportEvent::Kind::Disconnected, remote, Channel::Reliable, {}});
    peers_.erase(it);
    remoteIds_.erase(who);
    receive({TransportEvent::Kind::Disconnected, who, Channel::Reliable, {}});
}

std::unique_ptr<LoopbackTransport> LoopbackHub::listen() {
    // The flag stays set after the server endpoint is gone, so a hub hands out one server in its
    // whole life.
    if (listened_) return nullptr;
    listened_ = true;
    auto t = std::unique_ptr<LoopbackTransport>(new LoopbackTransport(shared_from_this()));
    server_ = t.get();
    return t;
}

std::unique_ptr<LoopbackTransport> LoopbackHub::connect() {
    if (!server_) return nullptr;
    auto t = std::unique_ptr<LoopbackTransport>(new LoopbackTransport(shared_from_this()));
    // The second client gets id 2 at the server, yet both clients call the server 1 on their own
    // side.
    const ConnectionId id = nextId_++;
    t->peers_[kServerSide] = server_;
    t->remoteIds_[kServerSide] = id;
    server_->peers_[id] = t.get();
    server_->remoteIds_[id] = kServerSide;
    server_->receive({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
    t->receive({TransportEvent::Kind::Connected, kServerSide, Channel::Reliable, {}});
    return t;
}

void LoopbackHub::forget(LoopbackTransport* endpoint) {
    if (endpoint == server_) server_ = nullptr;
}

}  // namespace engine::net
