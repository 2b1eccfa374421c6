#pragma once
// The three ability slots of the player (keys 1, 2, 3 and the on-screen ability buttons) or of an NPC
// brain: activation rules, cooldowns (the player's are held by the HUD), the control lock and every
// ability the slots dispatch to.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "combat/BloqueoDeControl.h"
#include "data/Abilities.h"
#include "data/Scrb_PlantData.h"
#include "data/Scrb_WeaponData.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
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
struct Scrb_BombaDeFrijolData;

struct AbilitySlotData {
    Abilities ability = Abilities::Que_empiece_la_fiesta;
    engine::SpriteHandle icono;  // shown in the HUD slot
};

class Scr_Abilities : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_Abilities)

    // Resources the effect abilities create.
    static constexpr const char* RutaBailarines = "Boogalu/NPC_Zombie Boogalo";
    static constexpr const char* RutaBolaDeDisco = "Boogalu/Disco Aturdidor";
    static constexpr const char* RutaCampoMagnetizado = "Magnetozeta/Maceta Magnetizado";
    static constexpr const char* RutaImpactrueno = "Magnetozeta/Impactrueno Celestial";

    std::vector<AbilitySlotData> abilities = std::vector<AbilitySlotData>(3);
    // The player's keys are read only while nothing holds this.
    BloqueoDeControl bloqueoHabilidades;
    bool puedeUsarHabilidades() const { return bloqueoHabilidades.libre(); }
    engine::Ref<engine::Camera> camaraPrincipalJugador;  // the main camera when unset
    engine::Ref<engine::TrailRenderer> trailRenderer;    // emits during a player's hyper mode
    bool esNPC = false;
    std::vector<float> cooldownNPC;  // seconds left per slot, NPC owners only; sized to the slots at start

    // Dash.
    float dashDistance = 8;      // m
    float dashDuration = 0.25f;  // s
    int dashDamage = 25;
    float dashWidth = 1.2f;
    float dashHeight = 2;
    float cooldownDash = 8;
    bool dashEnCurso = false;
    engine::RoutineHandle dashCoroutine;

    // Hyper mode.
    float duracionModoHiper = 6;
    float multiplicadorVelocidad = 2;
    float multiplicadorSalto = 1.8f;
    float cooldownModoHiper = 15;
    bool modoHiperActivo = false;
    engine::RoutineHandle modoHiperCoroutine;

    // Bean bomb.
    std::shared_ptr<const Scrb_BombaDeFrijolData> bombaDeFrijolData;
    // Force of the summoned disco ball's throw.
    static constexpr float fuerzaBolaDeDisco = 500;

    // Pea-gatling.
    std::shared_ptr<Scrb_WeaponData> weaponDataGuisantralladora;
    float cooldownGuisantralladora = 18;
    bool guisantralladoraActiva = false;
    bool guisantralladoraEnTransicion = false;
    bool guisantralladoraEnBloqueo = false;
    engine::RoutineHandle guisantralladoraCoroutine;
    int guisantralladoraSlotIndex = -1;
    std::shared_ptr<Scrb_WeaponData> weaponDataOriginal;
    // Both profiles' ammunition, since a definition change refills them all.
    std::array<int, 2> magOriginal{};
    std::array<int, 2> reserveOriginal{};

    // Garlic drone.
    engine::Ref<engine::GameObject> dronePrefab;
    engine::Ref<engine::Transform> plantSpawnPoint;  // also where plants are sown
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

    // Sowing: the first configuration serves the first and third sowing slot, the one with the suffix 2
    // the second.
    std::shared_ptr<const Scrb_PlantData> plantaASembrar;
    float cooldownSembrarPlanta = 10;
    float duracionPlantaSembrada = 15;  // s; 0 or less keeps the plant
    int maxPlantasSimultaneas = 1;      // 0 or less: no cap
    float cooldownEntreConjuntos = 20;  // when a sowing completes a full set (cap above 1)
    std::shared_ptr<const Scrb_PlantData> plantaASembrar2;
    float cooldownSembrarPlanta2 = 10;
    float duracionPlantaSembrada2 = 15;
    int maxPlantasSimultaneas2 = 1;
    float cooldownEntreConjuntos2 = 20;
    std::string animTriggerSembrarPlanta = "SembrarPlanta";
    // The sown plants of each configuration, oldest first. Each removal timer runs on its plant.
    struct PlantaSembradaInfo {
        engine::Ref<engine::GameObject> planta;
    };
    std::vector<PlantaSembradaInfo> plantasSembradas0;
    std::vector<PlantaSembradaInfo> plantasSembradas1;

    // Found at start.
    engine::Ref<Scr_WeaponController> weaponController;
    engine::Ref<Scr_PlayerMovement> playerMovement;
    engine::Ref<Scr_PlayerStats> playerStats;
    engine::Ref<Scr_AbilitySoundManager> soundManager;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Scr_CameraThirdPerson> cameraThirdPerson;

    void start() override;
    void update() override;
    void onDestroy() override;

    void ActivarHabilidad(int index);
    void UsarHabilidadIA(int index);
    // Null slotsPermitidos means every slot.
    bool TryUsarHabilidadEspecifica(Abilities habilidad, const std::vector<int>* slotsPermitidos = nullptr);
    bool EstaEnCooldown(int index) const;
    void IniciarCooldown(int index, float duracion);
    void BloquearControl(bool bloquear);
    void EnviarIconosAlHUD();

    void Dash(int slotIndex);
    void ModoHiper(int slotIndex);
    void BombaDeFrijol(int slotIndex);
    void Guisantralladora(int slotIndex);
    void CancelarGuisantralladora();
    void DronAjo(int slotIndex);
    // The player took damage: a drone flight ends at once.
    void CancelarDronAjoPorDaño();
    // Hands control back from the drone to the character.
    void FinalizarDronAjo();

    void Que_empiece_la_fiesta();
    void Problema_zombiental();
    void Bola_de_disco_aturdidora();
    void ElectroChoque() {}
    void Campo_Magnetizado();
    void Impactrueno_Celestial();
    void SembrarPlanta(int slotIndex);

    engine::Routine RutinaDash(int slotIndex);
    engine::Routine RutinaModoHiper(int slotIndex);
    engine::Routine RutinaGuisantralladora();
    engine::Routine RutinaRecuperacionGuisantralladora(bool usada, int slotIndex);

private:
    // A thrown or summoned object starts inside its thrower's capsule: the two never collide.
    static void IgnorarLanzador(engine::GameObject& lanzado, const engine::GameObject& lanzador);
    bool GuisantralladoraUsada() const;
    void TerminarGuisantralladora(bool usada);
    // Locks or frees the character's movement, shooting and keys for one reason.
    void FijarBloqueoJugador(MotivoDeBloqueo motivo, bool movimiento, bool disparo, bool teclas);

    engine::Subscription dañoSubscription_;
};
