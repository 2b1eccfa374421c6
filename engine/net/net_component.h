#pragma once
// Base of a networked component: its roles on this machine (owner, server, observer) and its remote
// calls, registered by number when it is created. Server calls go from the owner's machine to the server
// and are accepted only from the owning connection, as the transport names it; observer calls go from the
// server to every client, the host's own included. Both arrive between frames.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/byte_stream.h"
#include "engine/net/net_message.h"

namespace engine::net {

class NetObject;

class NetComponent : public Component {
public:
    using ServerHandler = std::function<void(ByteReader&, ConnectionId sender)>;
    using ObserverHandler = std::function<void(ByteReader&)>;

    NetComponent() = default;
    // A copy registers its own calls when it is created: handlers name their instance.
    NetComponent(const NetComponent& other) : Component(other) {}

    // Creation: the calls are registered, then the class's own creation step runs.
    void awake() final;

    // The object was spawned (or arrived) with its owner known, on the server side / the client side.
    // A host runs both, server first.
    virtual void onServerInit() {}
    virtual void onClientInit() {}

    NetObject* netObject() const;
    bool isServer() const;
    bool isClient() const;
    bool isOwner() const;
    // A client that sees the object and does not own it.
    bool isObserver() const { return isClient() && !isOwner(); }

    // Sends a server call from the owner's machine; refused with a warning when this machine's client does
    // not own the spawned object or the payload does not fit a packet.
    bool callServer(std::uint8_t number, ByteView payload);
    // Sends an observer call from the server to every client; refused with a warning elsewhere.
    bool callObservers(std::uint8_t number, ByteView payload);

protected:
    // Registers the calls (the early step of creation); a number is registered once.
    virtual void registerRemoteCalls() {}
    // The class's own creation step.
    virtual void onCreated() {}

    void registerServerCall(std::uint8_t number, ServerHandler handler);
    void registerObserverCall(std::uint8_t number, ObserverHandler handler);

private:
    friend class NetSession;
    struct RemoteCall {
        std::uint8_t number = 0;
        ServerHandler server;      // set for a server call
        ObserverHandler observer;  // set for an observer call
    };
    const RemoteCall* findCall(std::uint8_t number) const;

    std::vector<RemoteCall> calls_;
    Ref<NetObject> object_;
    std::uint8_t index_ = 0;
};

}  // namespace engine::net
