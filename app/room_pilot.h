#pragma once
// Presses the room-code panel's buttons for a run without anyone at the screen: connect, then create a
// room or join a named one. Lives on a persistent object until the room is joined.
#include <string>

#include "engine/core/ref.h"
#include "engine/net/room_callbacks.h"

class OrlimarAI;

namespace app {

class RoomPilot : public engine::RoomCallbacks {
public:
    HUERTO_COMPONENT(RoomPilot)

    std::string joinCode;  // empty: create a room

    void start() override;
    void onConnectedToMaster() override;
    void onJoinedRoom() override;

private:
    engine::Ref<OrlimarAI> panel_;
};

}  // namespace app
