// The abilities that throw or swap a weapon: bean bomb, pea-gatling and garlic drone.
#include "combat/AlTerminar.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_GarlicDrone.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/ITeamMember.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"

namespace {
// Seconds after a swap ends, waited one after the other: at 1 s the character can move again and
// any cooldown starts, at 3 s the slot stops refusing a new swap.
constexpr float kRecuperacionGuisantralladora = 1;
constexpr float kBloqueoGuisantralladora = 2;
}  // namespace

// Pairs each collider of the thrown object with each of the thrower's: 2 against 3 makes 6 ignored
// pairs. Call it right after creating the object, before physics can push the two apart.
void Scr_Abilities::IgnorarLanzador(engine::GameObject& lanzado, const engine::GameObject& lanzador) {
    const std::vector<engine::Collider*> propios = lanzador.getComponentsInChildren<engine::Collider>(true);
    for (engine::Collider* c : lanzado.getComponentsInChildren<engine::Collider>(true))
        for (engine::Collider* p : propios) engine::Physics::ignoreCollision(*c, *p);
}

void Scr_Abilities::BombaDeFrijol(int slotIndex) {
    const Scrb_BombaDeFrijolData* datos = bombaDeFrijolData.get();
    const engine::GameObject* plantilla = datos ? datos->prefab.get() : nullptr;
    const Scr_WeaponController* arma = getComponent<Scr_WeaponController>();
    const engine::Transform* boca = arma ? arma->objetoSpawn.get() : nullptr;
    // Without a template or a muzzle the slot stays ready, because the cooldown starts only at the
    // end, once a bomb exists.
    if (!plantilla || !boca) return;

    engine::GameObject& bomba = engine::instantiate(*plantilla, boca->position(), glm::quat(1, 0, 0, 0));
    IgnorarLanzador(bomba, gameObject());
    if (Scr_BombaDeFrijol* b = bomba.getComponent<Scr_BombaDeFrijol>()) {
        b->data = bombaDeFrijolData;
        // The bomb's side comes from a team member on this object or above it, else from the
        // stats, with Plant as the last resort.
        if (const ITeamMember* equipo = getComponentInParent<ITeamMember>())
            b->ownerClass = equipo->GetTeamClass();
        else if (const Scr_PlayerStats* stats = playerStats.get())
            b->ownerClass = stats->playerClass;
        else
            b->ownerClass = NPC_Class::Plant;
    }
    if (engine::RigidBody* rb = bomba.getComponent<engine::RigidBody>())
        rb->addForce(transform().forward() * datos->fuerzaDisparo);
    IniciarCooldown(slotIndex, datos->cooldown);
}

// ---- pea-gatling ----

void Scr_Abilities::Guisantralladora(int slotIndex) {
    Scr_WeaponController* arma = weaponController.get();
    const Scr_PlayerMovement* movement = playerMovement.get();
    // Starting a swap needs solid ground, and so does cancelling one, since this test comes before
    // the active check. The two flags refuse presses while a swap is being made or its recovery
    // still runs.
    if (!arma || !weaponDataGuisantralladora || !movement || !movement->IsGrounded() ||
        guisantralladoraEnTransicion || guisantralladoraEnBloqueo)
        return;
    if (guisantralladoraActiva) {
        CancelarGuisantralladora();
        return;
    }
    // Raised before the routine starts, so that a second press can't start another swap before
    // guisantralladoraActiva is set.
    guisantralladoraEnTransicion = true;
    guisantralladoraSlotIndex = slotIndex;
    guisantralladoraCoroutine = startRoutine(RutinaGuisantralladora());
}

engine::Routine Scr_Abilities::RutinaGuisantralladora() {
    Scr_WeaponController* arma = weaponController.get();
    if (Scr_AbilitySoundManager* sonidos = soundManager.get()) sonidos->OnGuisantralladoraStart();
    if (Scr_PlayerMovement* movement = playerMovement.get())
        movement->bloqueoMovimiento.bloquear(MotivoDeBloqueo::Guisantralladora);
    if (engine::Animator* anim = animator.get()) {
        anim->setTrigger("DispGuistrll");
        anim->setBool("isDispGstrll", true);
    }
    // The character's weapon and both ammunition arrays are saved before the definition changes,
    // because that change refills them. Saved any later, the real counts would be lost.
    weaponDataOriginal = arma->weaponData();
    magOriginal = arma->currentMagArr;
    reserveOriginal = arma->currentReserveArr;
    arma->weaponData(weaponDataGuisantralladora);
    arma->currentMag(weaponDataGuisantralladora->magSize);
    arma->currentReserve(weaponDataGuisantralladora->reserveAmmo);
    arma->animacionDisparoBloqueada = true;
    guisantralladoraActiva = true;
    guisantralladoraEnTransicion = false;

    // Stopped from outside (the object switched off, the component gone), the character still gets its
    // own weapon back; an early end by the slot gives it back itself first.
    AlTerminar devolver([self = engine::Ref<Scr_Abilities>(this)] {
        // The normal end and the early end both clear the flag first, so this then does nothing
        // and the weapon isn't restored twice.
        if (Scr_Abilities* slots = self.get(); slots && slots->guisantralladoraActiva)
            slots->TerminarGuisantralladora(false);
    });

    const Scrb_WeaponData& swap = *weaponDataGuisantralladora;
    const bool laser = swap.tipoDeArma == WeaponType::Laser;
    const engine::Ref<Scr_WeaponController> armaRef(arma);
    // The wait can span many frames, so the weapon is held by a Ref and its loss also ends the
    // wait. A laser ends on overheating or, with a limited reserve, once that reserve reaches 0.
    // Other weapons end on an empty magazine, but only while no reload is running, so a reload
    // keeps the swap going.
    co_await engine::wait::until([armaRef, laser, limitada = swap.hasLimitedReserve] {
        const Scr_WeaponController* w = armaRef.get();
        if (!w) return true;
        if (laser) return w->IsOverheated() || (limitada && w->currentReserve() <= 0);
        return w->currentMag() <= 0 && !w->isReloading();
    });
    guisantralladoraCoroutine = {};
    TerminarGuisantralladora(GuisantralladoraUsada());
}

void Scr_Abilities::CancelarGuisantralladora() {
    if (!guisantralladoraActiva) return;
    // Use is measured first, while the swapped weapon still has its heat and magazine. The end
    // then clears guisantralladoraActiva before the routine is stopped, so the routine's own
    // clean-up finds nothing to restore. In the other order that clean-up would end the swap as
    // unused and no cooldown would follow from it.
    TerminarGuisantralladora(GuisantralladoraUsada());
    stopRoutine(guisantralladoraCoroutine);
}

// A laser counts as used once it has heat (read before the end clears it), any other weapon once its
// magazine is below the one it was handed.
bool Scr_Abilities::GuisantralladoraUsada() const {
    const Scr_WeaponController* arma = weaponController.get();
    const Scrb_WeaponData* swap = weaponDataGuisantralladora.get();
    if (!arma || !swap) return false;
    // With a magazine of 60, 59 rounds left counts as used and 60 does not. An unused swap costs
    // no cooldown.
    return swap->tipoDeArma == WeaponType::Laser ? arma->HeatPercent() > 0
                                                 : arma->currentMag() < swap->magSize;
}

void Scr_Abilities::TerminarGuisantralladora(bool usada) {
    guisantralladoraActiva = false;
    if (Scr_WeaponController* arma = weaponController.get()) {
        // A laser's use is ended while its definition is still in place, before the character's
        // own weapon returns.
        if (weaponDataGuisantralladora && weaponDataGuisantralladora->tipoDeArma == WeaponType::Laser)
            arma->ForzarFinDeUso();
        // The definition goes back before the counts, since changing it refills both profiles: a
        // magazine saved at 7 rounds would otherwise come back full.
        arma->weaponData(weaponDataOriginal);
        arma->currentMagArr = magOriginal;
        arma->currentReserveArr = reserveOriginal;
        arma->animacionDisparoBloqueada = false;
    }
    if (engine::Animator* anim = animator.get()) anim->setBool("isDispGstrll", false);
    if (Scr_AbilitySoundManager* sonidos = soundManager.get()) sonidos->OnGuisantralladoraEnd();
    const int slot = guisantralladoraSlotIndex;
    guisantralladoraSlotIndex = -1;
    // The recovery runs on its own so that the swap's routine may end here.
    if (gameObject().activeInHierarchy() && !destroyed())
        startRoutine(RutinaRecuperacionGuisantralladora(usada, slot));
    else if (Scr_PlayerMovement* movement = playerMovement.get())
        movement->bloqueoMovimiento.liberar(MotivoDeBloqueo::Guisantralladora);
}

// The movement lock taken when the swap began is still held here and lasts through the first wait.
// With the default 18 s, a used pea-gatling that ends at 0 s frees movement at 1 s and is ready
// again at 19 s; an unused one is ready at 3 s.
engine::Routine Scr_Abilities::RutinaRecuperacionGuisantralladora(bool usada, int slotIndex) {
    guisantralladoraEnTransicion = true;
    guisantralladoraEnBloqueo = true;
    // Also runs if the routine is stopped midway, so neither the flags nor the lock stay set. On a
    // normal end the lock is freed a second time, which can't undo a newer one for this reason, as
    // guisantralladoraEnBloqueo has refused new swaps until then.
    AlTerminar fin([self = engine::Ref<Scr_Abilities>(this)] {
        if (Scr_Abilities* slots = self.get()) {
            slots->guisantralladoraEnTransicion = false;
            slots->guisantralladoraEnBloqueo = false;
            if (Scr_PlayerMovement* movement = slots->playerMovement.get())
                movement->bloqueoMovimiento.liberar(MotivoDeBloqueo::Guisantralladora);
        }
    });
    co_await engine::wait::seconds(kRecuperacionGuisantralladora);
    guisantralladoraEnTransicion = false;
    if (Scr_PlayerMovement* movement = playerMovement.get())
        movement->bloqueoMovimiento.liberar(MotivoDeBloqueo::Guisantralladora);
    if (usada && slotIndex >= 0) IniciarCooldown(slotIndex, cooldownGuisantralladora);
    co_await engine::wait::seconds(kBloqueoGuisantralladora);
}

// ---- garlic drone ----

void Scr_Abilities::DronAjo(int slotIndex) {
    const engine::GameObject* plantilla = dronePrefab.get();
    const engine::Transform* lanzamiento = plantSpawnPoint.get();
    if (dronAjoActivo || esNPC || !plantilla || !lanzamiento) return;
    // A template without its drone could never hand control back.
    if (!plantilla->getComponent<Scr_GarlicDrone>()) return;

    dronAjoSlotIndex = slotIndex;
    dronAjoActivo = true;
    engine::GameObject& dron =
        engine::instantiate(*plantilla, lanzamiento->position(), lanzamiento->rotation());
    droneInstanceActual = &dron;
    Scr_GarlicDrone* script = dron.getComponent<Scr_GarlicDrone>();
    droneScriptActual = script;
    script->tiempoVidaRestante = droneLifetime;
    // The drone's return event and the player's damage both lead to FinalizarDronAjo(), where
    // dronAjoActivo lets only the first through.
    droneRetornoSubscription = script->OnDroneRetorno.add([self = engine::Ref<Scr_Abilities>(this)] {
        if (Scr_Abilities* slots = self.get()) slots->FinalizarDronAjo();
    });

    if (Scr_PlayerMovement* movement = playerMovement.get()) {
        movement->ResetAnimatorAIdle();
        movement->setEnabled(false);
    }
    if (Scr_CameraThirdPerson* camara = cameraThirdPerson.get()) camara->setEnabled(false);
    if (Scr_WeaponController* arma = weaponController.get()) arma->setEnabled(false);
    // FinalizarDronAjo() releases this reason as a whole. Anything more that is switched off for
    // the flight must be switched back on there, as movement, both cameras and the weapon are.
    FijarBloqueoJugador(MotivoDeBloqueo::DronAjo, true, true, true);
    if (engine::Camera* camara = camaraPrincipalJugador.get()) camara->gameObject().setActive(false);

    Scr_PlayerUI* hud = Scr_PlayerUI::Instance();
    if (Scr_WeaponController* armaDron = dron.getComponent<Scr_WeaponController>()) {
        droneWeaponControllerActual = armaDron;
        armaDron->ownerStatsOverride = playerStats;
        if (hud) hud->SetWeaponController(armaDron);
    }
    if (hud) {
        const std::vector<engine::SpriteHandle> iconos{iconDescender, iconHabilidadEspecial, iconAscender};
        hud->SetAbilityIcons(&iconos);
    }
}

void Scr_Abilities::CancelarDronAjoPorDaño() {
    if (dronAjoActivo) FinalizarDronAjo();
}

void Scr_Abilities::FinalizarDronAjo() {
    if (!dronAjoActivo) return;

    // The subscription goes before the drone is destroyed. dronAjoActivo is still true here, so an
    // event raised while the drone is going would otherwise enter this method again.
    if (Scr_GarlicDrone* drone = droneScriptActual.get())
        drone->OnDroneRetorno.remove(droneRetornoSubscription);
    droneRetornoSubscription = {};
    if (engine::GameObject* drone = droneInstanceActual.get()) engine::destroy(*drone);
    droneInstanceActual = nullptr;
    droneScriptActual = nullptr;

    if (Scr_PlayerMovement* movement = playerMovement.get()) movement->setEnabled(true);
    if (Scr_CameraThirdPerson* camera = cameraThirdPerson.get()) camera->setEnabled(true);
    if (Scr_WeaponController* weapon = weaponController.get()) weapon->setEnabled(true);
    FijarBloqueoJugador(MotivoDeBloqueo::DronAjo, false, false, false);
    if (engine::Camera* camera = camaraPrincipalJugador.get()) camera->gameObject().setActive(true);
    droneWeaponControllerActual = nullptr;
    if (Scr_PlayerUI* hud = Scr_PlayerUI::Instance()) hud->SetWeaponController(weaponController.get());

    dronAjoActivo = false;
    // The cooldown counts from the return, not the launch: with the default 20 s, a flight that
    // ends after 9 s makes the slot ready 29 s after launch. The index is needed here, so it is
    // reset only afterwards.
    if (dronAjoSlotIndex >= 0) IniciarCooldown(dronAjoSlotIndex, cooldownDronAjo);
    dronAjoSlotIndex = -1;
    EnviarIconosAlHUD();
}
