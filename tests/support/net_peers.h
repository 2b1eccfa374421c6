#pragma once
// Networked peers for tests: each peer is its own engine world (time, input, objects, session) joined to
// the others by an in-process loopback hub. Work on a peer's objects inside peer.in(...) or a scope.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/loopback_transport.h"
#include "engine/net/net_session.h"

namespace testing_support {

class NetPeer {
public:
    NetPeer() : world_(std::make_unique<engine::Engine>(engine::Engine::Peer{})) {}

    engine::Engine& world() { return *world_; }
    // Runs fn with this peer's world current.
    template <class Fn>
    decltype(auto) in(Fn&& fn) {
        engine::EngineScope scope(*world_);
        return fn();
    }
    engine::net::NetSession& session() { return world_->service<engine::net::NetSession>(); }
    void step(double frame) {
        engine::EngineScope scope(*world_);
        world_->step(frame);
    }

private:
    std::unique_ptr<engine::Engine> world_;
};

// A server (or host) and any number of clients on one hub. Stepping steps every peer one frame, the
// server first.
class NetPeers {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit NetPeers(bool host = false) : hub_(engine::net::LoopbackHub::create()) {
        server_.in([&] {
            if (host)
                server_.session().startHost(hub_->listen());
            else
                server_.session().startServer(hub_->listen());
        });
    }

    NetPeer& server() { return server_; }
    NetPeer& client(std::size_t i) { return *clients_.at(i); }
    std::size_t clientCount() const { return clients_.size(); }
    const std::shared_ptr<engine::net::LoopbackHub>& hub() const { return hub_; }

    // A new client world; it is connected (and welcomed) after the next two frames.
    NetPeer& addClient(const std::function<void(NetPeer&)>& setup = {}) {
        clients_.push_back(std::make_unique<NetPeer>());
        NetPeer& c = *clients_.back();
        c.in([&] {
            if (setup) setup(c);
            c.session().startClient(hub_->connect());
        });
        return c;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            server_.step(kFrame);
            for (auto& c : clients_) c->step(kFrame);
        }
    }
    void stepSeconds(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }

private:
    std::shared_ptr<engine::net::LoopbackHub> hub_;
    NetPeer server_;
    std::vector<std::unique_ptr<NetPeer>> clients_;
};

}  // namespace testing_support
