/*
 * Works through callbacks: start() finds the panel and connects, reaching the master server
 * creates or joins a room, and joining one disables the component.
 */
#include "app/room_pilot.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "netplay/OrlimarAI.h"

namespace app {

void RoomPilot::start() {
    panel_ = engine::findFirst<OrlimarAI>();
    if (!panel_) {
        engine::Log::warning("No room-code panel in this scene: nothing to create or join");
        setEnabled(false);
        return;
    }
    panel_->ConnectToMasterServer();
}

void RoomPilot::onConnectedToMaster() {
    OrlimarAI* panel = panel_.get();
    if (!panel) return;
    if (joinCode.empty()) {
        panel->CreateRoom();
        return;
    }
    panel->JoinPanel();
    // JoinRoom() takes no code, so the field is filled before it is called.
    if (engine::InputField* field = panel->inpf_codeRoom.get()) field->setText(joinCode);
    panel->JoinRoom();
}

void RoomPilot::onJoinedRoom() { setEnabled(false); }

}  // namespace app
