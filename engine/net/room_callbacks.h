#pragma once
// Base of components that answer the room service's callbacks: subscribed while enabled, each a virtual
// that does nothing unless overridden.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/net/room_protocol.h"

namespace engine {

class RoomService;

class RoomCallbacks : public Component {
public:
    RoomCallbacks() = default;
    // A copy answers nothing until it is enabled itself.
    RoomCallbacks(const RoomCallbacks& other) : Component(other) {}

    void onEnable() override;
    void onDisable() override;

    virtual void onConnectedToMaster() {}
    virtual void onJoinedRoom() {}
    virtual void onCreateRoomFailed(room::Refusal, const std::string& /*room*/) {}
    virtual void onJoinRoomFailed(room::Refusal, const std::string& /*room*/) {}
    virtual void onPlayerEnteredRoom(const room::PlayerInfo&) {}
    virtual void onPlayerLeftRoom(room::ActorNumber) {}
    virtual void onDisconnected() {}

protected:
    static RoomService& service();

private:
    Subscription connected_, joined_, createFailed_, joinFailed_, entered_, left_, lost_;
};

}  // namespace engine
