#pragma once
// An in-process transport for tests and benchmarks: a hub joins one listening endpoint to any number of
// connecting ones, each of which may belong to a different engine world. Packets wait in the receiver's
// queue until it polls, so delivery happens between the receiver's frames, as over a real link.
#include <deque>
#include <memory>
#include <unordered_map>

#include "engine/net/transport.h"

namespace engine::net {

class LoopbackHub;

class LoopbackTransport : public Transport {
public:
    ~LoopbackTransport() override;

    bool send(ConnectionId to, Channel channel, ByteView packet) override;
    void poll(std::vector<TransportEvent>& out) override;
    void disconnect(ConnectionId who) override;

private:
    friend class LoopbackHub;
    explicit LoopbackTransport(std::shared_ptr<LoopbackHub> hub) : hub_(std::move(hub)) {}
    void receive(TransportEvent event) { inbox_.push_back(std::move(event)); }

    std::shared_ptr<LoopbackHub> hub_;
    std::deque<TransportEvent> inbox_;
    // The remote endpoint for each connection id of this endpoint.
    std::unordered_map<ConnectionId, LoopbackTransport*> peers_;
    // The id the remote endpoint uses for this one.
    std::unordered_map<ConnectionId, ConnectionId> remoteIds_;
};

class LoopbackHub : public std::enable_shared_from_this<LoopbackHub> {
public:
    static std::shared_ptr<LoopbackHub> create() { return std::shared_ptr<LoopbackHub>(new LoopbackHub()); }

    // The one server endpoint; a second call returns null.
    std::unique_ptr<LoopbackTransport> listen();
    // A client endpoint connected to the server (both sides see Connected at their next poll); null when
    // nobody listens.
    std::unique_ptr<LoopbackTransport> connect();

private:
    friend class LoopbackTransport;
    LoopbackHub() = default;
    void forget(LoopbackTransport* endpoint);

    LoopbackTransport* server_ = nullptr;
    bool listened_ = false;
    ConnectionId nextId_ = 1;
};

}  // namespace engine::net
