#include "content/scenes/scene_registry.h"

#include "content/scenes/menu_principal.h"
#include "content/scenes/multiplayer.h"
#include "content/scenes/ops_map.h"
#include "content/scenes/sala_por_codigo.h"
#include "content/scenes/seleccion_personajes.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_system.h"
#include "netplay/InputForAdmins.h"

namespace content {

void registerScenes(engine::Engine& engine) {
    // Made before any scene loads, so each map's load builds its mesh: made by the first NPC instead,
    // it would come after the load and the NPCs would stand at their spawn points.
    engine.service<engine::NavSystem>();
    engine.registerScene(kEscenaMenuPrincipalLobby, ConstruirEscenaMenuPrincipal);
    engine.registerScene(kEscenaMenuPrincipal, ConstruirEscenaMenuPrincipal);
    engine.registerScene(kEscenaPersonajes, ConstruirSeleccionDePersonajes);
    const engine::SceneBuilder mapa = [] {
        engine::GameObject::create("AdminKey").addComponent<InputForAdmins>();
        ConstruirOpsMap();
    };
    engine.registerScene(kEscenaOpsMap, mapa);
    // The quick character panel's start plays at once, so its default name is a match on the garden map.
    engine.registerScene(kEscenaGameplay, mapa);
    engine.registerScene("Scn_Multiplayer", [] { ConstruirMultiplayer(); });
    RegistrarSalaPorCodigo(engine);
}

const char* firstScene() { return kEscenaMenuPrincipalLobby; }

}  // namespace content
