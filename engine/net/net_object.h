#pragma once
// Marks an object that the session spawns on every machine. The template carries it with the name the
// template is registered under; the session fills in the id, the owner and the sides at spawn.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/net_message.h"

namespace engine::net {

class NetComponent;

class NetObject final : public Component {
public:
    HUERTO_COMPONENT(NetObject)

    NetObject() = default;
    // A copy is a new, unspawned object of the same template.
    NetObject(const NetObject& other) : Component(other), templateName(other.templateName) {}

    // The name the session's spawnable registry knows the template by.
    std::string templateName;

    NetId netId() const { return netId_; }
    // The owning connection, or kNoConnection when the server owns it.
    ConnectionId owner() const { return owner_; }
    bool isSpawned() const { return netId_ != 0; }
    // This machine holds the server's copy (a host holds both sides in one instance).
    bool isServer() const { return serverSide_; }
    // This machine shows the object as a client.
    bool isClient() const { return clientSide_; }
    // This machine's client owns the object.
    bool isOwner() const;
    // Where its pose comes from: the owner's machine, or the server's for a server-owned object.
    bool hasAuthority() const { return owner_ == kNoConnection ? serverSide_ : isOwner(); }

    const std::vector<Ref<NetComponent>>& netComponents() const { return components_; }

    void onDestroy() override;

private:
    friend class NetSession;

    NetId netId_ = 0;
    ConnectionId owner_ = kNoConnection;
    bool serverSide_ = false;
    bool clientSide_ = false;
    std::vector<Ref<NetComponent>> components_;
};

}  // namespace engine::net
