#pragma once
// An in-process room server on a loopback transport, served at the start of each frame of the current
// engine (before the engine's room service reads its messages), plus players outside the engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/loopback_transport.h"
#include "engine/net/room_client.h"
#include "engine/net/room_server_host.h"
#include "engine/net/room_service.h"

namespace testing_support {

class InProcessRoomServer {
public:
    explicit InProcessRoomServer(engine::Engine& eng, engine::room::RoomServerConfig config = {})
        : hub_(engine::net::LoopbackHub::create()),
          host_(std::make_shared<engine::room::RoomServerHost>(config, hub_->listen())) {
        eng.service<Pump>().host = host_;
        eng.service<engine::RoomService>().setTransportFactory(factory());
    }

    engine::room::RoomServer& server() { return host_->server(); }
    void serve() { host_->service(now_); }
    // Moves the server's clock (for its timeouts) and serves.
    void advance(double seconds) {
        now_ += seconds;
        serve();
    }
    engine::room::RoomClient::TransportFactory factory() {
        return [hub = hub_](const std::string&, std::uint16_t) -> std::unique_ptr<engine::net::Transport> {
            return hub->connect();
        };
    }

    // A greeted player with its own client, outside the engine.
    engine::room::RoomClient& peer(const std::string& nickname, const std::string& version = "1.0") {
        auto& p = peers_.emplace_back(std::make_unique<engine::room::RoomClient>(factory()));
        p->setGameVersion(version);
        p->setNickname(nickname);
        p->connect("127.0.0.1", 1);
        pump(*p);
        return *p;
    }
    // Delivers what the peer sent and what it was answered.
    void pump(engine::room::RoomClient& c) {
        for (int i = 0; i < 2; ++i) {
            c.poll(now_);
            serve();
            c.poll(now_);
            while (c.hasIncoming()) c.apply(c.takeIncoming());
        }
    }

private:
    class Pump : public engine::EngineService {
    public:
        int order() const override { return -10; }
        void beginFrame() override {
            if (host) host->service(engine::Engine::get().time().realtime);
        }
        std::shared_ptr<engine::room::RoomServerHost> host;
    };

    std::shared_ptr<engine::net::LoopbackHub> hub_;
    std::shared_ptr<engine::room::RoomServerHost> host_;
    std::vector<std::unique_ptr<engine::room::RoomClient>> peers_;
    double now_ = 0;
};

}  // namespace testing_support
