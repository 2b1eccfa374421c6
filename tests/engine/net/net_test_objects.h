#pragma once
// A networked test object: a template "Probe" with a networked component that records its roles and the calls
// it receives (server call 0 takes one float, observer call 1 none).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/net_component.h"
#include "engine/net/net_object.h"
#include "engine/net/pose_sync.h"
#include "support/net_peers.h"

namespace net_test {

class Probe final : public engine::net::NetComponent {
public:
    HUERTO_COMPONENT(Probe)

    std::vector<std::string> events;
    std::vector<float> serverCalls;
    std::vector<engine::net::ConnectionId> senders;
    int observerCalls = 0;
    std::function<void()> onObserverCall;  // runs inside the observer call
    int registered = 0;

    void onServerInit() override { events.push_back("server"); }
    void onClientInit() override { events.push_back(isOwner() ? "client owner" : "client observer"); }
    bool shoot(float value) {
        engine::net::ByteWriter w;
        w.f32(value);
        return callServer(0, w.data());
    }

protected:
    void registerRemoteCalls() override {
        ++registered;
        registerServerCall(0, [this](engine::net::ByteReader& r, engine::net::ConnectionId sender) {
            const float v = r.f32();
            if (!r.finished()) return;
            serverCalls.push_back(v);
            senders.push_back(sender);
        });
        registerObserverCall(1, [this](engine::net::ByteReader&) {
            ++observerCalls;
            if (onObserverCall) onObserverCall();
        });
    }
    void onCreated() override { events.push_back(registered == 1 ? "awake after calls" : "awake"); }
};

// Registers the "Probe" template in the current world and returns it.
inline engine::GameObject& registerProbe() {
    engine::GameObject& t = engine::GameObject::createTemplate("Probe");
    t.addComponent<engine::net::NetObject>().templateName = "Probe";
    t.addComponent<Probe>();
    t.addComponent<engine::net::PoseSync>();
    engine::net::NetSession::get().registerSpawnable("Probe", t);
    return t;
}

// The probe of the object with that id in the current world, or null.
inline Probe* probeOf(engine::net::NetId id) {
    engine::net::NetObject* o = engine::net::NetSession::get().object(id);
    return o ? o->getComponent<Probe>() : nullptr;
}

}  // namespace net_test
