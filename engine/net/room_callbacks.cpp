/*
 * Ties the component's virtual callbacks to the room service's events while it is enabled.
 * onEnable() subscribes one lambda per event and keeps the handles that onDisable() needs to
 * remove them.
 */
#include "engine/net/room_callbacks.h"

#include "engine/core/engine.h"
#include "engine/net/room_service.h"

namespace engine {

RoomService& RoomCallbacks::service() { return Engine::get().service<RoomService>(); }

void RoomCallbacks::onEnable() {
    RoomService& s = service();
    // The lambdas capture this, so they must be removed before the component is destroyed.
    connected_ = s.onConnectedToMaster.add([this] { onConnectedToMaster(); });
    joined_ = s.onJoinedRoom.add([this] { onJoinedRoom(); });
    createFailed_ =
        s.onCreateRoomFailed.add([this](room::Refusal r, const std::string& n) { onCreateRoomFailed(r, n); });
    joinFailed_ =
        s.onJoinRoomFailed.add([this](room::Refusal r, const std::string& n) { onJoinRoomFailed(r, n); });
    entered_ = s.onPlayerEnteredRoom.add([this](const room::PlayerInfo& p) { onPlayerEnteredRoom(p); });
    left_ = s.onPlayerLeftRoom.add([this](room::ActorNumber a) { onPlayerLeftRoom(a); });
    lost_ = s.onDisconnected.add([this] { onDisconnected(); });
}

void RoomCallbacks::onDisable() {
    RoomService& s = service();
    // Each handle goes back to the event that issued it; an event added to onEnable() needs its
    // removal here.
    s.onConnectedToMaster.remove(connected_);
    s.onJoinedRoom.remove(joined_);
    s.onCreateRoomFailed.remove(createFailed_);
    s.onJoinRoomFailed.remove(joinFailed_);
    s.onPlayerEnteredRoom.remove(entered_);
    s.onPlayerLeftRoom.remove(left_);
    s.onDisconnected.remove(lost_);
}

}  // namespace engine
