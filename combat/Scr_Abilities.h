#pragma once
// The three ability slots of the player (keys 1, 2, 3 and the on-screen ability buttons) or of an NPC
// brain: activation rules, cooldowns (the player's are held by the HUD), the control lock and the drone mode.
#include <array>
#include <vector>

#include "data/Abilities.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Animator;
class Camera;
class TrailRenderer;
}  // namespace engine

class Scr_AbilitySoundManager;
class Scr_CameraThirdPerson;
class Scr_GarlicDrone;
class Scr_PlayerMovement;
class Scr_PlayerStats;
class Scr_WeaponController;

class Scr_Abilities : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_Abilities)

    struct AbilitySlotData {
        Abilities ability = Abilities::Que_empiece_la_fiesta;
        engine::SpriteHandle icono;  // shown in the HUD slot
    };

    std::vector<AbilitySlotData> abilities = std::vector<AbilitySlotData>(3);
    // The player's keys are read only while set.
    bool puedeUsarHabilidades = true;
    engine::Ref<engine::Camera> camaraPrincipalJugador;  // the main camera when unset
    engine::Ref<engine::TrailRenderer> trailRenderer;    // shown during hyper mode
    bool esNPC = false;
    std::array<float, 3> cooldownNPC{};  // seconds left per slot, NPC owners only

    // Garlic drone.
    engine::Ref<engine::GameObject> dronePrefab;
    engine::Ref<engine::Transform> plantSpawnPoint;
    float droneLifetime = 15;
    float cooldownDronAjo = 20;
    engine::SpriteHandle iconDescender;
    engine::SpriteHandle iconHabilidadEspecial;
    engine::SpriteHandle iconAscender;
    bool dronAjoActivo = false;
    int dronAjoSlotIndex = -1;
    engine::Ref<engine::GameObject> droneInstanceActual;
    engine::Ref<Scr_GarlicDrone> droneScriptActual;
    engine::Ref<Scr_WeaponController> droneWeaponControllerActual;
    engine::Subscription droneRetornoSubscription;

    // Found at start.
    engine::Ref<Scr_WeaponController> weaponController;
    engine::Ref<Scr_PlayerMovement> playerMovement;
    engine::Ref<Scr_PlayerStats> playerStats;
    engine::Ref<Scr_AbilitySoundManager> soundManager;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Scr_CameraThirdPerson> cameraThirdPerson;

    bool EstaEnCooldown(int index) const;
    void IniciarCooldown(int index, float duracion);
    void EnviarIconosAlHUD();
    // The player took damage: a drone flight ends at once.
    void CancelarDronAjoPorDaño();
    // Hands control back from the drone to the character.
    void FinalizarDronAjo();

    void start() override;
    void onDestroy() override;

private:
    engine::Subscription dañoSubscription_;
};
