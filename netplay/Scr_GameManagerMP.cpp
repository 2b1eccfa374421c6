#include "netplay/Scr_GameManagerMP.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/preferences.h"
#include "engine/net/room_service.h"

void Scr_GameManagerMP::start() {
    // Outside a room there is nobody to spawn for, and a spawn would only be refused.
    if (!service().inRoom()) {
        engine::Log::warning("Scr_GameManagerMP: not in a room; no character spawned");
    } else if (!spawnPoint || !playerPrefab) {
        engine::Log::warning(
            "Scr_GameManagerMP: spawn point or player template missing; no character spawned");
    } else {
        const engine::Transform& at = *spawnPoint;
        service().instantiate(playerPrefab->gameObject().name, at.position(), at.rotation());
    }
    // The room this player is in, whoever made it; the code last created here only outside a room.
    const std::string codigo = service().inRoom() ? service().currentRoomName()
                                                  : engine::Preferences::shared().getString("codeRoom");
    if (engine::Text* label = txt_CodeRoom.get()) label->text = EtiquetaCodigo + codigo;
}
