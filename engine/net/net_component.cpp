/*
 * Gives a networked component its roles and its remote calls. The roles are read through the
 * handle to its NetObject, which the session fills in at spawn, so before that they are all false.
 * Outgoing calls are handed to the session, and incoming ones are found by number in the list that
 * registration filled.
 */
#include "engine/net/net_component.h"

#include "engine/core/log.h"
#include "engine/net/net_object.h"
#include "engine/net/net_session.h"

namespace engine::net {

// Registration comes first, so the calls already exist when the class's own creation step runs.
void NetComponent::awake() {
    registerRemoteCalls();
    onCreated();
}

NetObject* NetComponent::netObject() const { return object_.get(); }

bool NetComponent::isServer() const {
    const NetObject* o = object_.get();
    return o && o->isServer();
}

bool NetComponent::isClient() const {
    const NetObject* o = object_.get();
    return o && o->isClient();
}

bool NetComponent::isOwner() const {
    const NetObject* o = object_.get();
    return o && o->isOwner();
}

bool NetComponent::callServer(std::uint8_t number, ByteView payload) {
    if (NetSession* s = NetSession::find()) return s->sendServerCall(*this, number, payload);
    Log::warning(std::string("net: server call ") + std::to_string(number) + " of " + typeName() +
                 " not sent: no session");
    return false;
}

bool NetComponent::callObservers(std::uint8_t number, ByteView payload) {
    if (NetSession* s = NetSession::find()) return s->sendObserverCall(*this, number, payload);
    Log::warning(std::string("net: observer call ") + std::to_string(number) + " of " + typeName() +
                 " not sent: no session");
    return false;
}

// The first registration of a number stands and a later one is dropped. Server and observer calls
// share one set of numbers; which handler is set tells the kinds apart.
void NetComponent::registerServerCall(std::uint8_t number, ServerHandler handler) {
    if (findCall(number)) {
        Log::error(std::string("net: call ") + std::to_string(number) + " of " + typeName() +
                   " registered twice");
        return;
    }
    calls_.push_back({number, std::move(handler), {}});
}

void NetComponent::registerObserverCall(std::uint8_t number, ObserverHandler handler) {
    if (findCall(number)) {
        Log::error(std::string("net: call ") + std::to_string(number) + " of " + typeName() +
                   " registered twice");
        return;
    }
    calls_.push_back({number, {}, std::move(handler)});
}

// The pointer leads into calls_, so a later registration may invalidate it.
const NetComponent::RemoteCall* NetComponent::findCall(std::uint8_t number) const {
    for (const RemoteCall& c : calls_)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace engine::net
