#include "combat/Scr_Abilities.h"

#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_GarlicDrone.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/IAtacable.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/trail_renderer.h"
#include "engine/render/camera.h"

void Scr_Abilities::start() {
    weaponController = getComponent<Scr_WeaponController>();
    playerMovement = getComponent<Scr_PlayerMovement>();
    playerStats = getComponent<Scr_PlayerStats>();
    soundManager = getComponent<Scr_AbilitySoundManager>();
    animator = getComponentInChildren<engine::Animator>();
    cameraThirdPerson = getComponent<Scr_CameraThirdPerson>();
    if (!cameraThirdPerson) cameraThirdPerson = getComponentInChildren<Scr_CameraThirdPerson>();
    if (engine::TrailRenderer* trail = trailRenderer.get()) trail->emitting = false;
    if (!camaraPrincipalJugador) camaraPrincipalJugador = engine::Camera::main();
    esNPC = AtacablesEnPadres(gameObject()).de(TipoAtacable::NpcCerebro) != nullptr;
    if (!esNPC) EnviarIconosAlHUD();
    // The player's damage ends a drone flight: the stats tell their slots through their hit event.
    if (Scr_PlayerStats* stats = playerStats.get()) {
        stats->abilities = this;
        dañoSubscription_ = stats->OnDañoRecibido.add([self = engine::Ref<Scr_Abilities>(this)](int) {
            if (Scr_Abilities* slots = self.get()) slots->CancelarDronAjoPorDaño();
        });
    }
}

void Scr_Abilities::onDestroy() {
    if (Scr_PlayerStats* stats = playerStats.get()) stats->OnDañoRecibido.remove(dañoSubscription_);
}

bool Scr_Abilities::EstaEnCooldown(int index) const {
    if (esNPC) return index >= 0 && index < static_cast<int>(cooldownNPC.size()) && cooldownNPC[index] > 0;
    const Scr_PlayerUI* hud = Scr_PlayerUI::Instance();
    return hud && hud->IsOnCooldown(index);
}

void Scr_Abilities::IniciarCooldown(int index, float duracion) {
    if (esNPC) {
        if (index >= 0 && index < static_cast<int>(cooldownNPC.size())) cooldownNPC[index] = duracion;
        return;
    }
    if (Scr_PlayerUI* hud = Scr_PlayerUI::Instance()) hud->StartCooldown(index, duracion);
}

void Scr_Abilities::EnviarIconosAlHUD() {
    Scr_PlayerUI* hud = Scr_PlayerUI::Instance();
    if (!hud) return;
    std::vector<engine::SpriteHandle> icons;
    icons.reserve(abilities.size());
    for (const AbilitySlotData& slot : abilities) icons.push_back(slot.icono);
    hud->SetAbilityIcons(&icons);
}

void Scr_Abilities::CancelarDronAjoPorDaño() {
    if (dronAjoActivo) FinalizarDronAjo();
}

void Scr_Abilities::FinalizarDronAjo() {
    if (!dronAjoActivo) return;

    if (Scr_GarlicDrone* drone = droneScriptActual.get())
        drone->OnDroneRetorno.remove(droneRetornoSubscription);
    droneRetornoSubscription = {};
    if (engine::GameObject* drone = droneInstanceActual.get()) engine::destroy(*drone);
    droneInstanceActual = nullptr;
    droneScriptActual = nullptr;

    if (Scr_PlayerMovement* movement = playerMovement.get()) movement->setEnabled(true);
    if (Scr_CameraThirdPerson* camera = cameraThirdPerson.get()) camera->setEnabled(true);
    if (Scr_WeaponController* weapon = weaponController.get()) weapon->setEnabled(true);
    puedeUsarHabilidades = true;
    if (engine::Camera* camera = camaraPrincipalJugador.get()) camera->gameObject().setActive(true);
    droneWeaponControllerActual = nullptr;
    if (Scr_PlayerUI* hud = Scr_PlayerUI::Instance()) hud->SetWeaponController(weaponController.get());

    dronAjoActivo = false;
    if (dronAjoSlotIndex >= 0) IniciarCooldown(dronAjoSlotIndex, cooldownDronAjo);
    dronAjoSlotIndex = -1;
    EnviarIconosAlHUD();
}
