/*
 * Gives a networked component its side checks and its numbered remote calls. Server and observer
 * handlers are registered into one table that findCall() searches, while outgoing calls are handed
 * to the current NetSession.
 */
#include "engine/net/network_behaviour.h"

#include "engine/core/log.h"
#include "engine/net/net_session.h"
#include "engine/net/network_object.h"

namespace engine::net {

void NetworkBehaviour::awake() {
    // Runs before networkAwake(), so the calls registered here are already in the table when that
    // hook runs.
    registerRemoteCalls();
    networkAwake();
}

NetworkObject* NetworkBehaviour::networkObject() const { return object_.get(); }

bool NetworkBehaviour::isServer() const {
    // With no networked object each side check answers false, so a false isServer() does not by
    // itself mean a client.
    const NetworkObject* o = object_.get();
    return o && o->isServer();
}

bool NetworkBehaviour::isClient() const {
    const NetworkObject* o = object_.get();
    return o && o->isClient();
}

bool NetworkBehaviour::isOwner() const {
    const NetworkObject* o = object_.get();
    return o && o->isOwner();
}

bool NetworkBehaviour::callServer(std::uint8_t number, ByteView payload) {
    // find() creates no session, unlike get(), so a call made without one ends in the warning and
    // false.
    if (NetSession* s = NetSession::find()) return s->sendServerCall(*this, number, payload);
    Log::warning(std::string("net: server call ") + std::to_string(number) + " of " + typeName() +
                 " not sent: no session");
    return false;
}

bool NetworkBehaviour::callObservers(std::uint8_t number, ByteView payload) {
    if (NetSession* s = NetSession::find()) return s->sendObserverCall(*this, number, payload);
    Log::warning(std::string("net: observer call ") + std::to_string(number) + " of " + typeName() +
                 " not sent: no session");
    return false;
}

void NetworkBehaviour::registerServerCall(std::uint8_t number, ServerHandler handler) {
    // Both kinds share one number space: once server call 3 exists, observer call 3 is refused too
    // and the first handler stays.
    if (findCall(number)) {
        Log::error(std::string("net: call ") + std::to_string(number) + " of " + typeName() +
                   " registered twice");
        return;
    }
    calls_.push_back({number, std::move(handler), {}});
}

void NetworkBehaviour::registerObserverCall(std::uint8_t number, ObserverHandler handler) {
    if (findCall(number)) {
        Log::error(std::string("net: call ") + std::to_string(number) + " of " + typeName() +
                   " registered twice");
        return;
    }
    calls_.push_back({number, {}, std::move(handler)});
}

const NetworkBehaviour::RemoteCall* NetworkBehaviour::findCall(std::uint8_t number) const {
    for (const RemoteCall& c : calls_)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace engine::net
