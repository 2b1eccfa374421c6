#pragma once
// The networked identity of an object spawned over the room service: its view number, the actor that
// owns it, and whether that is this machine's player.
#include "engine/core/component.h"
#include "engine/net/room_protocol.h"

namespace engine {

class RoomView : public Component {
public:
    HUERTO_COMPONENT(RoomView)

    room::ViewId viewId() const { return view_; }
    room::ActorNumber owner() const { return owner_; }
    // Set when the service spawns the object; a view that was never spawned belongs to no one.
    bool isMine() const { return mine_; }

    void assign(room::ViewId view, room::ActorNumber owner, bool mine) {
        view_ = view;
        owner_ = owner;
        mine_ = mine;
    }

private:
    room::ViewId view_ = 0;
    room::ActorNumber owner_ = 0;
    bool mine_ = false;
};

}  // namespace engine
