/*
 * Runs the ability slots of a player or an NPC, from set-up through activation to cooldown.
 * start() finds the components and settles which kind of owner this is, and that choice routes the
 * rest. A player's keys are read in update() and its cooldowns live in the HUD, while an NPC is
 * driven through UsarHabilidadIA() or TryUsarHabilidadEspecifica() and its cooldowns count down
 * here. Both ways meet in ActivarHabilidad(), which checks the slot and dispatches; an ability
 * given the slot index can report back through IniciarCooldown().
 */
#include "combat/Scr_Abilities.h"

#include <algorithm>

#include "combat/GameInput.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_GarlicDrone.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/IAtacable.h"
#include "data/IControlNpc.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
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
    // The kind of owner is looked up in the hierarchy and overwrites whatever esNPC held. It has
    // to be settled before the icons are sent, because the HUD is one shared instance and an NPC's
    // icons would replace the player's.
    esNPC = AtacablesEnPadres(gameObject()).de(TipoAtacable::NpcCerebro) != nullptr;
    cooldownNPC.assign(abilities.size(), 0.0f);
    if (!esNPC) EnviarIconosAlHUD();
    // The player's damage ends a drone flight: the stats tell their slots through their hit event.
    if (Scr_PlayerStats* stats = playerStats.get()) {
        stats->abilities = this;
        // The handler holds a Ref rather than a bare this, so a hit that arrives after this
        // component is gone finds nothing to call.
        dañoSubscription_ = stats->OnDañoRecibido.add([self = engine::Ref<Scr_Abilities>(this)](int) {
            if (Scr_Abilities* slots = self.get()) slots->CancelarDronAjoPorDaño();
        });
    }
}

void Scr_Abilities::onDestroy() {
    if (Scr_PlayerStats* stats = playerStats.get()) stats->OnDañoRecibido.remove(dañoSubscription_);
}

void Scr_Abilities::update() {
    if (esNPC) {
        const float dt = engine::Time::deltaTime();
        // Counting stops at or just below zero: 0.01 s left minus a 0.016 s frame gives -0.006,
        // which EstaEnCooldown() takes as ready because it tests for more than 0.
        for (float& c : cooldownNPC)
            if (c > 0) c -= dt;
        return;
    }
    if (!puedeUsarHabilidades()) return;
    static constexpr engine::KeyCode kTeclas[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2,
                                                  engine::KeyCode::Alpha3};
    for (int i = 0; i < 3; ++i)
        if (GameInput::GetKeyDown(kTeclas[i])) ActivarHabilidad(i);
}

void Scr_Abilities::ActivarHabilidad(int index) {
    if (index < 0 || index >= static_cast<int>(abilities.size()) || EstaEnCooldown(index)) return;
    const Abilities habilidad = abilities[static_cast<std::size_t>(index)].ability;
    // While the pea-gatling is out these two are refused. Its own slot still gets through, since
    // pressing it again is how the swap is cancelled early.
    if (guisantralladoraActiva &&
        (habilidad == Abilities::Bomba_de_Frijol || habilidad == Abilities::Modo_Hiper))
        return;
    // An ability that receives the index can start its cooldown once it has taken effect. The bean
    // bomb, for one, returns before that when it has no template or muzzle, and so costs nothing.
    switch (habilidad) {
        case Abilities::Que_empiece_la_fiesta:
            Que_empiece_la_fiesta();
            break;
        case Abilities::Problema_zombiental:
            Problema_zombiental();
            break;
        case Abilities::Bola_de_disco_aturdidora:
            Bola_de_disco_aturdidora();
            break;
        case Abilities::Electrochoque:
            break;
        case Abilities::Campo_Magnetizado:
            Campo_Magnetizado();
            break;
        case Abilities::Impactrueno_Celestial:
            Impactrueno_Celestial();
            break;
        case Abilities::Bomba_de_Frijol:
            BombaDeFrijol(index);
            break;
        case Abilities::Guisantralladora:
            Guisantralladora(index);
            break;
        case Abilities::Modo_Hiper:
            ModoHiper(index);
            break;
        case Abilities::Sembrar_Planta:
            SembrarPlanta(index);
            break;
        case Abilities::Dash:
            Dash(index);
            break;
        case Abilities::Dron_Ajo:
            DronAjo(index);
            break;
    }
}

void Scr_Abilities::UsarHabilidadIA(int index) {
    if (esNPC && index >= 0 && index < static_cast<int>(abilities.size())) ActivarHabilidad(index);
}

// Goes through the slots in order and uses the first match that is permitted and ready: with Dash
// in slots 0 and 2 and slot 0 cooling down, slot 2 is used. A non-null but empty slotsPermitidos
// rules out every slot. True means that a slot was dispatched; the ability may still decline for
// its own reasons.
bool Scr_Abilities::TryUsarHabilidadEspecifica(Abilities habilidad, const std::vector<int>* slotsPermitidos) {
    if (!esNPC) return false;
    for (int i = 0; i < static_cast<int>(abilities.size()); ++i) {
        if (abilities[static_cast<std::size_t>(i)].ability != habilidad) continue;
        if (slotsPermitidos &&
            std::find(slotsPermitidos->begin(), slotsPermitidos->end(), i) == slotsPermitidos->end())
            continue;
        if (EstaEnCooldown(i)) continue;
        ActivarHabilidad(i);
        return true;
    }
    return false;
}

bool Scr_Abilities::EstaEnCooldown(int index) const {
    if (esNPC)
        return index >= 0 && index < static_cast<int>(cooldownNPC.size()) &&
               cooldownNPC[static_cast<std::size_t>(index)] > 0;
    // Without a HUD there is nowhere to keep a player's cooldown, so the slot reads as ready and
    // IniciarCooldown() drops its request.
    const Scr_PlayerUI* hud = Scr_PlayerUI::Instance();
    return hud && hud->IsOnCooldown(index);
}

void Scr_Abilities::IniciarCooldown(int index, float duracion) {
    if (esNPC) {
        if (index >= 0 && index < static_cast<int>(cooldownNPC.size()))
            cooldownNPC[static_cast<std::size_t>(index)] = duracion;
        return;
    }
    if (Scr_PlayerUI* hud = Scr_PlayerUI::Instance()) hud->StartCooldown(index, duracion);
}

void Scr_Abilities::BloquearControl(bool bloquear) {
    if (Scr_PlayerMovement* movement = playerMovement.get()) {
        movement->bloqueoMovimiento.fijar(MotivoDeBloqueo::Dash, bloquear);
        return;
    }
    if (IControlNpc* cerebro = getComponentInParent<IControlNpc>()) cerebro->SetControlBloqueado(bloquear);
}

// The locks are set under the given reason, so freeing one reason leaves those held for another in
// place. update() consults bloqueoHabilidades before it reads the keys.
void Scr_Abilities::FijarBloqueoJugador(MotivoDeBloqueo motivo, bool movimiento, bool disparo, bool teclas) {
    if (Scr_PlayerMovement* movement = playerMovement.get())
        movement->bloqueoMovimiento.fijar(motivo, movimiento);
    if (Scr_WeaponController* weapon = weaponController.get()) weapon->bloqueoDisparo.fijar(motivo, disparo);
    bloqueoHabilidades.fijar(motivo, teclas);
}

void Scr_Abilities::EnviarIconosAlHUD() {
    Scr_PlayerUI* hud = Scr_PlayerUI::Instance();
    if (!hud) return;
    std::vector<engine::SpriteHandle> icons;
    icons.reserve(abilities.size());
    for (const AbilitySlotData& slot : abilities) icons.push_back(slot.icono);
    hud->SetAbilityIcons(&icons);
}
