#pragma once
// The room-code prototype's game scene: spawns the local player's character over the room service at the
// spawn point and shows the room code.
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_view.h"
#include "engine/ui/graphic.h"

class Scr_GameManagerMP : public engine::RoomCallbacks {
public:
    HUERTO_COMPONENT(Scr_GameManagerMP)

    static constexpr const char* EtiquetaCodigo = "Codigo de sala: ";

    engine::Ref<engine::Transform> spawnPoint;
    // The room view on the character's template; the template is spawned by its object's name.
    engine::Ref<engine::RoomView> playerPrefab;
    engine::Ref<engine::Text> txt_CodeRoom;

    void start() override;
};
