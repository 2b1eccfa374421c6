#include "content/scenes/scene_registry.h"

#include <string>

#include "content/scenes/menu_principal.h"
#include "content/scenes/multiplayer.h"
#include "content/scenes/ops_map.h"
#include "content/scenes/sala_por_codigo.h"
#include "content/scenes/seleccion_personajes.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_system.h"
#include "netplay/InputForAdmins.h"

namespace content {

namespace {

// A line a second in the map's log, so a long headless run shows the loop is alive.
class Heartbeat : public engine::Component {
public:
    HUERTO_COMPONENT(Heartbeat)

    void update() override {
        const auto seconds = static_cast<long>(engine::Time::timeAsDouble() + 1e-9);
        if (seconds > lastLogged_) {
            lastLogged_ = seconds;
            engine::Log::info("t=" + std::to_string(seconds) +
                              "s frame=" + std::to_string(engine::Time::frameCount()));
        }
    }

private:
    long lastLogged_ = 0;
};

}  // namespace

void registerScenes(engine::Engine& engine) {
    // Made before any scene loads, so each map's load builds its mesh: made by the first NPC instead,
    // it would come after the load and the NPCs would stand at their spawn points.
    engine.service<engine::NavSystem>();
    engine.registerScene(kEscenaMenuPrincipalLobby, ConstruirEscenaMenuPrincipal);
    engine.registerScene(kEscenaMenuPrincipal, ConstruirEscenaMenuPrincipal);
    engine.registerScene(kEscenaPersonajes, ConstruirSeleccionDePersonajes);
    const engine::SceneBuilder mapa = [] {
        engine::GameObject::create("Heartbeat").addComponent<Heartbeat>();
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
