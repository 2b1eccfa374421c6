/*
 * Turns player input or NPC orders into bullets, melee boxes or a continuous beam, using up to two
 * firing profiles copied from the weapon asset. Each frame update settles the aim, which selects
 * the active profile, then HandleInput charges, fires or runs the beam; NPC weapons skip that and
 * enter through NpcDisparar. Ordinary attacks pass TryNormalShoot and end in AtacarConPerfil,
 * which branches by weapon type. Magazine, reserve, heat and reload state are kept per profile
 * slot, whereas nextFireTime is one cooldown shared by both. With disparoEnRed set, shots are
 * requested through it and no local bullet is created.
 */
#include "combat/Scr_WeaponController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "combat/DisparoDeArma.h"
#include "combat/GameInput.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EstadoDeMacetas.h"
#include "data/EventosDeCombate.h"
#include "data/GameState.h"
#include "data/IAtacable.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

const glm::vec3 kArriba(0.0f, 1.0f, 0.0f);
constexpr float kPausaEntreGolpesDeRafaga = 0.05f;
constexpr float kEsperaResetDisparo = 0.1f;
constexpr float kVidaBalaEspectro = 1.2f;
constexpr float kVidaVfxSobrecalentado = 1.5f;
constexpr float kSeparacionBalaEspectro = 0.35f;

// The per-profile arrays have two slots, so an index from outside has to pass this test before it
// is used on them.
bool EsIndice(int idx) { return idx == 0 || idx == 1; }

void NumeroDeDaño(int daño) { EventosDeCombate::OnDañoInfligido.raise(daño); }

using Regla = DisparoDeArma::ReglaPorEtiqueta;
using T = TipoAtacable;
// What a melee box hits, by the struck collider's tag. An NPC brain's body carries no basic NPC: melee
// passes through it.
constexpr std::array<Regla, 4> kReglasMelee = {{
    {"NPC", T::NpcBasico, false, true, false},
    {"Player", T::Jugador, true, true, true},
    {"Estructura", T::Estructura, true, true, false},
    {"Decoracion", T::Decoracion, true, false, false},
}};
// The beam's ticks hurt basic NPCs and enemy structures only.
constexpr std::array<Regla, 2> kReglasRayo = {{
    {"NPC", T::NpcBasico, false, true, false},
    {"Estructura", T::Estructura, true, true, false},
}};

// The game time is a float and so is the fire-rate gate, so `shot time + rate` and the float time of the
// frame that reaches it may differ by a few units in the last place. Within that the gate counts as
// reached; otherwise a shot would slip a whole frame now and then.
bool AntesDe(float limite) {
    const float ahora = engine::Time::time();
    // The gap to the next representable float grows with the clock: at 1000 s it is about 0.00006
    // s, so four of them forgive roughly 0.00024 s, far less than a frame.
    const float ulp = std::nextafter(ahora, std::numeric_limits<float>::infinity()) - ahora;
    return ahora + 4.0f * ulp < limite;
}

}  // namespace

// ---- profiles ---------------------------------------------------------------------------------------

Scr_WeaponController::PerfilDisparo Scr_WeaponController::PerfilDisparo::DesdeDefinicion(
    const Scrb_WeaponData& d, int indice) {
    // The field list is expanded twice with different copy macros, so a field x is read from x for
    // slot 0 and from x2 for slot 1. A field added to the list is copied for both slots without
    // changes here, provided the asset declares both names.
    PerfilDisparo p;
    if (indice == 0) {
#define HUERTO_COPIA(type, name, def) p.name = d.name;
#define HUERTO_COPIA_R(type, record, asset, def) p.record = d.asset;
        HUERTO_PERFIL_DISPARO(HUERTO_COPIA, HUERTO_COPIA, HUERTO_COPIA_R)
#undef HUERTO_COPIA
#undef HUERTO_COPIA_R
    } else {
#define HUERTO_COPIA(type, name, def) p.name = d.name##2;
#define HUERTO_COPIA_R(type, record, asset, def) p.record = d.asset##2;
        HUERTO_PERFIL_DISPARO(HUERTO_COPIA, HUERTO_COPIA, HUERTO_COPIA_R)
#undef HUERTO_COPIA
#undef HUERTO_COPIA_R
    }
    return p;
}

void Scr_WeaponController::weaponData(std::shared_ptr<Scrb_WeaponData> value) {
    // Assigning the asset already in use changes nothing, so ammunition, heat and a running reload
    // survive. Any other value, null included, goes through the full reset.
    if (value == _weaponData) return;
    _weaponData = std::move(value);
    OnWeaponDataChanged();
}

// An NPC weapon ignores aiming and uses the slot forced on it, while a player's hybrid uses slot 1
// for as long as aim is held. The answer can therefore change between frames, and a routine that
// waits must store the index at its start.
int Scr_WeaponController::PerfilIndexActivo() const {
    if (!_weaponData || !_weaponData->esHibrida) return 0;
    if (esArmaDeNPC) return npcPerfilForzado;
    return isAiming ? 1 : 0;
}

float Scr_WeaponController::HeatPercent() const {
    const PerfilDisparo* p = PerfilActivo();
    // The result is a fraction, not a percentage: heat 30 of 120 gives 0.25. A profile without a
    // heat limit reports 0 instead of dividing by zero.
    if (!p || !(p->laserHeatMax > 0)) return 0;
    return currentHeat[PerfilIndexActivo()] / p->laserHeatMax;
}

float Scr_WeaponController::FireRateActivo() const {
    const PerfilDisparo* p = PerfilActivo();
    return p ? p->fireRate : 1.0f;
}

bool Scr_WeaponController::EsHibridaMeleeWeapon() const {
    // Both slots are needed, and the pair must be one Weapon and one Melee in either order; a
    // hybrid that includes a beam does not count.
    if (!_weaponData || !_weaponData->esHibrida || !perfiles[0] || !perfiles[1]) return false;
    const WeaponType a = perfiles[0]->tipo, b = perfiles[1]->tipo;
    return (a == WeaponType::Weapon && b == WeaponType::Melee) ||
           (a == WeaponType::Melee && b == WeaponType::Weapon);
}

// Slot 0 wins when both slots match. Slot 1 is consulted for hybrids only, because in a plain
// weapon it is the same profile as slot 0. The result is -1 when there is none, so it must be
// checked before being used as an index.
int Scr_WeaponController::PerfilWeaponIndex() const {
    if (!_weaponData) return -1;
    if (perfiles[0] && perfiles[0]->tipo == WeaponType::Weapon) return 0;
    if (_weaponData->esHibrida && perfiles[1] && perfiles[1]->tipo == WeaponType::Weapon) return 1;
    return -1;
}

int Scr_WeaponController::PerfilMeleeIndex() const {
    if (!_weaponData) return -1;
    if (perfiles[0] && perfiles[0]->tipo == WeaponType::Melee) return 0;
    if (_weaponData->esHibrida && perfiles[1] && perfiles[1]->tipo == WeaponType::Melee) return 1;
    return -1;
}

float Scr_WeaponController::RangoMeleeDePerfil(int idx) const {
    return EsIndice(idx) && perfiles[idx] ? perfiles[idx]->meleeRange : 0.0f;
}

float Scr_WeaponController::RangoMeleePerfilSecundario() const {
    // The hybrid test matters: in a plain weapon slot 1 repeats slot 0, and its range would pass
    // for a second one.
    return _weaponData && _weaponData->esHibrida && perfiles[1] ? perfiles[1]->meleeRange : 0.0f;
}

bool Scr_WeaponController::TieneMunicionDisponible(int idx) const {
    if (!EsIndice(idx) || !_weaponData || !perfiles[idx]) return false;
    // Only the Weapon type draws on a magazine, so melee and beam profiles report true here
    // whatever their counters hold.
    return perfiles[idx]->tipo != WeaponType::Weapon || currentMagArr[idx] > 0;
}

// True only when the profile is empty and cannot recover by itself. An empty magazine with 3 in a
// limited reserve and automatic reload gives false; the same magazine with a reserve of 0, or with
// noAutoReload set, gives true.
bool Scr_WeaponController::PerfilSinMunicion(int idx) const {
    if (!EsIndice(idx) || !_weaponData || !perfiles[idx]) return false;
    const PerfilDisparo& p = *perfiles[idx];
    return p.tipo == WeaponType::Weapon && currentMagArr[idx] <= 0 && !isReloadingPerfil[idx] &&
           (p.noAutoReload || (p.hasLimitedReserve && currentReserveArr[idx] < 1));
}

bool Scr_WeaponController::PerfilPrincipalSinMunicion() const { return PerfilSinMunicion(0); }

void Scr_WeaponController::ConstruirPerfiles() {
    if (!_weaponData) return;
    // Profiles are immutable snapshots behind shared pointers. A routine or attack that copies the
    // pointer keeps its numbers even if the weapon is changed meanwhile, and later edits to the
    // asset have no effect until the profiles are rebuilt.
    auto primario = std::make_shared<const PerfilDisparo>(PerfilDisparo::DesdeDefinicion(*_weaponData, 0));
    perfiles[0] = primario;
    perfiles[1] = _weaponData->esHibrida
                      ? std::make_shared<const PerfilDisparo>(PerfilDisparo::DesdeDefinicion(*_weaponData, 1))
                      : primario;
}

void Scr_WeaponController::InicializarEstadoDelArma() {
    ConstruirPerfiles();
    if (!_weaponData) return;
    // A plain weapon shares its profile between both slots but uses only the counters of slot 0,
    // so only those are filled.
    const int cuantos = _weaponData->esHibrida ? 2 : 1;
    for (int i = 0; i < cuantos; ++i) {
        currentMagArr[i] = perfiles[i]->magSize;
        currentReserveArr[i] = perfiles[i]->reserveAmmoInicial;
        currentHeat[i] = 0;
        isOverheatedArr[i] = false;
        reserveFloatAccumulator[i] = 0;
    }
}

void Scr_WeaponController::OnWeaponDataChanged() {
    // The beam and the charge are ended first, while their instances and sounds are still tracked;
    // the new weapon then starts with no leftovers from the old one.
    if (isFiringLaser) DetenerLaser();
    TerminarCarga();
    dañoAcumuladoCempasuchil = {};
    proximoCargadorEspectral = {};
    cargadorEspectralActivo = {};
    // A reload left running would later write the old magazine size into the new weapon. Since a
    // stopped routine never reaches its own last lines, the reload flags and handles are cleared
    // by hand right after.
    stopAllRoutines();
    isReloadingPerfil = {};
    recargas_ = {};
    resetDisparoCoroutine = {};
    npcPerfilForzado = 0;
    InicializarEstadoDelArma();
}

// ---- frame ------------------------------------------------------------------------------------------

void Scr_WeaponController::awake() {
    if (engine::Transform* cam = cameraTransform.get()) {
        playerCamera = cam->gameObject().getComponent<engine::Camera>();
        cameraRecoil = cam->gameObject().getComponentInParent<IRetrocesoDeCamara>();
    }
    InicializarEstadoDelArma();
    playerStatsOwner = getComponentInParent<Scr_PlayerStats>();
    // Ownership is decided once, by whether an NPC brain sits on this object or above it. update,
    // the profile choice and the camera fallback all depend on this flag.
    esArmaDeNPC = AtacablesEnPadres(gameObject()).de(T::NpcCerebro) != nullptr;
}

void Scr_WeaponController::start() {
    // The camera fallback is for a player's weapon only. An NPC weapon does not adopt the main
    // camera, which would make it shoot where the player looks.
    if (playerStatsOwner && !esArmaDeNPC) AdoptarCamaraPrincipal();
}

// Fills only the references that awake left empty. Recoil is searched for among the weapon's own
// parents here, whereas awake searches upwards from the assigned camera.
void Scr_WeaponController::AdoptarCamaraPrincipal() {
    if (!playerCamera)
        if (engine::Camera* main = engine::Camera::main()) {
            cameraTransform = &main->transform();
            playerCamera = main;
        }
    if (!cameraRecoil) cameraRecoil = getComponentInParent<IRetrocesoDeCamara>();
}

void Scr_WeaponController::update() {
    // Comes first because it decides the active profile for the rest of the frame. It also runs
    // before the early returns, so the field of view keeps easing while the weapon cannot fire.
    Aiming();
    // A charge belongs to the profile it started on: aiming over to the other profile drops it.
    if (isCharging && PerfilIndexActivo() != perfilDeCarga_) TerminarCarga();

    if (!canShoot() || !_weaponData) return;
    if (Scr_PlayerStats* dueño = playerStatsOwner.get(); dueño && dueño->isDown()) return;
    const int a = PerfilIndexActivo();
    // Reloading blocks input for the active slot only, so a hybrid can fire its other profile
    // meanwhile.
    if (isReloadingPerfil[a] || esArmaDeNPC) return;

    HandleInput();

    const PerfilDisparo* p = perfiles[a].get();
    // The reload flag is tested a second time because HandleInput may just have started one;
    // without this, pressing R in the same frame would launch a second routine for the slot.
    if (!p || GameState::isPaused || p->noAutoReload || isReloadingPerfil[a] ||
        p->tipo == WeaponType::Laser || disparoEnRed)
        return;
    if (GameInput::GetKeyDown(engine::KeyCode::R) && currentMagArr[a] < p->magSize &&
        (!p->hasLimitedReserve || currentReserveArr[a] > 0))
        IniciarRecarga(a);
}

void Scr_WeaponController::Aiming() {
    isAiming = GameInput::AimHeld();
    engine::Camera* cam = playerCamera.get();
    if (!_weaponData || !cam) return;
    const float objetivo = isAiming ? _weaponData->aimingFov : _weaponData->defaultFov;
    // The step is a share of the remaining distance: at 0.02 s and speed 10, a field of view of 60
    // heading for 40 moves to 56. The clamp makes a very long frame land on the target instead of
    // overshooting it.
    const float t = engine::clamp01(engine::Time::deltaTime() * _weaponData->smoothAimingSpeed);
    cam->fieldOfView = engine::lerp(cam->fieldOfView, objetivo, t);
}

void Scr_WeaponController::HandleInput() {
    if (EstadoDeMacetas::panelIsOpen || GameState::isPaused || GameState::pantallaDerrota) return;
    const int a = PerfilIndexActivo();
    // A counted copy, so the profile stays alive through this call even if an attack leads to a
    // weapon change.
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[a];
    if (!perfil) return;
    const PerfilDisparo& p = *perfil;
    if (p.tipo == WeaponType::Laser) {
        HandleLaser();
        return;
    }

    // A release is handled before a new hold, so a frame that has both ends the running charge.
    if (isCharging && GameInput::FireUp()) {
        // With phases at 0.5 s and 1.5 s, a release at 0.3 s is a normal shot, at 0.9 s a
        // semi-charged one and at 2 s a full one. Charged releases skip the cooldown test, which
        // was passed when the charge began.
        if (chargePhase == 1)
            AtacarConPerfil(a, p.dañoSemiCargado);
        else if (chargePhase == 2)
            AtacarConPerfil(a, p.dañoCargado);
        else
            TryNormalShoot();
        TerminarCarga();
        return;
    }

    // Here holding means charging, so nothing leaves the weapon until the release. Automatic mode
    // is excluded because there a hold already means continuous fire.
    if (p.tieneAtaqueCargado && p.modo != FireMode::Automatico && GameInput::FireHeld()) {
        if (!isCharging) {
            // A charged release calls AtacarConPerfil directly, which never reloads. A magazine
            // emptied that way is noticed here, at the next hold.
            if (p.tipo == WeaponType::Weapon && currentMagArr[a] <= 0) {
                if (!isReloadingPerfil[a] && !p.noAutoReload) IniciarRecarga(a);
                return;
            }
            // A hold that begins during the cooldown does not count yet; if the button stays down,
            // charging starts in the frame the gate opens.
            if (AntesDe(nextFireTime)) return;
            // Parented to the muzzle so it follows the weapon. It appears when the charge begins,
            // not when it completes, and stays until TerminarCarga destroys it.
            if (engine::GameObject* vfx = p.vfxCargaCompleta.get(); vfx && !vfxCargaCompletaInstance) {
                engine::Transform& boca = Boca();
                vfxCargaCompletaInstance =
                    &engine::instantiate(*vfx, boca.position(), boca.rotation(), &boca);
            }
            // Recorded so that update can drop the charge if aiming switches to the other profile.
            perfilDeCarga_ = a;
        }
        isCharging = true;
        chargeTimer += engine::Time::deltaTime();
        if (chargePhase == 0 && chargeTimer >= p.tiempoFaseSemi) {
            chargePhase = 1;
            PlayChargeSound(p.sonidoFaseSemi);
        }
        // Accepts phase 0 as well as 1, so one long frame that passes both times still ends in the
        // full phase, with both sounds played.
        if (chargePhase <= 1 && chargeTimer >= p.tiempoDeCarga) {
            chargePhase = 2;
            PlayChargeSound(p.sonidoCargaCompleta);
        }
        return;
    }
    if (isCharging) return;  // waits for its release

    switch (p.modo) {
        case FireMode::Automatico:
            // Asking in every held frame is fine, because TryNormalShoot returns until the
            // cooldown has passed and so sets the pace.
            if (GameInput::FireHeld()) TryNormalShoot();
            break;
        case FireMode::SemiAutomatico:
        case FireMode::Rafaga:
            if (GameInput::IsMobile() && p.disparoContinuoEnMovil) {
                if (GameInput::FireHeld()) TryNormalShoot();
            } else if (GameInput::FireDown()) {
                TryNormalShoot();
            }
            break;
        case FireMode::Sniper:
            if (GameInput::FireDown()) TryNormalShoot();
            break;
    }

    // Automatic fire refreshes the older animation flags in every frame, so they clear as soon as
    // the button is released or the magazine is empty. The other modes rely on ResetDisparo for
    // that.
    if (!usarSistemaAnimacionNueva && p.modo == FireMode::Automatico) {
        const bool disparando = GameInput::FireHeld() && currentMagArr[a] > 0;
        const bool moviendo = EstaMoviendose();
        SetBoolsDisparoAntiguo(disparando && !moviendo, disparando && moviendo);
    }
}

// ---- attacks ----------------------------------------------------------------------------------------

void Scr_WeaponController::TryNormalShoot() {
    if (AntesDe(nextFireTime)) return;
    const int a = PerfilIndexActivo();
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[a];
    if (!perfil) return;
    const PerfilDisparo& p = *perfil;
    // The shot is only requested here: no ammunition is spent and no bullet created by this call.
    // An empty magazine does not enter this branch and goes on to the reload below.
    if (IDisparoEnRed* red = disparoEnRed.get();
        red && (p.tipo != WeaponType::Weapon || currentMagArr[a] > 0)) {
        const glm::vec3 origen = Boca().position();
        const glm::vec3 direccion = DisparoDeArma::DireccionHacia(
            origen, PuntoDeMira(DisparoDeArma::kDistanciaRayoCentral, DisparoDeArma::kDistanciaRayoCentral));
        // Set at once, so that a held button sends one request per fire interval instead of one
        // per frame.
        nextFireTime = engine::Time::time() + p.fireRate;
        red->SolicitarDisparo(a, origen, direccion);
        return;
    }
    if (p.tipo != WeaponType::Weapon || currentMagArr[a] > 0) {
        if (p.modo == FireMode::Rafaga)
            startRoutine(BurstShoot());
        else
            AtacarConPerfil(a, p.damage);
        if (p.tipo != WeaponType::Weapon || currentMagArr[a] > 0) return;
    }
    // Empty magazine, before or after the attack: the reload starts in the frame the magazine empties.
    if (!isReloadingPerfil[a] && !p.noAutoReload) IniciarRecarga(a);
}

void Scr_WeaponController::PerformAttack(int damageToApply) {
    AtacarConPerfil(PerfilIndexActivo(), damageToApply);
}

// The single branching point for a hit, with the slot passed in so that bursts and charges stay on
// their own profile. The index must be 0 or 1; it is not checked here.
void Scr_WeaponController::AtacarConPerfil(int idx, int damageToApply) {
    if (!perfiles[idx]) return;
    switch (perfiles[idx]->tipo) {
        case WeaponType::Weapon:
            DispararConPerfil(idx, damageToApply);
            break;
        case WeaponType::Melee:
            // With disparoEnRed present, no melee hit is dealt locally.
            if (!disparoEnRed) GolpeMeleeConPerfil(idx, damageToApply);
            break;
        // The beam has no single attack: HandleLaser drives it frame by frame.
        case WeaponType::Laser:
            break;
    }
}

// The fire rate is the pause in seconds between shots, so a larger value is slower. On mobile with
// continuous fire, 0.2 s with a penalty of 1.5 and a jitter of 0.5 gives 0.3 s plus a random 0 to
// 0.1 s.
float Scr_WeaponController::CalcularFireRateEfectivo(const PerfilDisparo& p) const {
    if (GameInput::IsMobile() && p.disparoContinuoEnMovil)
        return p.fireRate * p.penalizacionMovilFireRate +
               engine::Random::range(0.0f, p.fireRate * p.jitterMovilMax);
    return p.fireRate;
}

engine::Routine Scr_WeaponController::BurstShoot() {
    // The burst stays on the profile it started with, whatever is aimed meanwhile.
    const int a = PerfilIndexActivo();
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[a];
    if (!perfil) co_return;
    float extra = 0;
    if (GameInput::IsMobile() && perfil->disparoContinuoEnMovil)
        extra = perfil->tiempoEntreRafagas * (perfil->penalizacionMovilFireRate - 1.0f) +
                engine::Random::range(0.0f, perfil->tiempoEntreRafagas * perfil->jitterMovilMax);
    nextFireTime = engine::Time::time() + perfil->tiempoEntreRafagas + extra;
    for (int i = 0; i < perfil->balasPorRafaga; ++i) {
        // Asked again before each hit because the pause between hits leaves time for the weapon to
        // become unusable; the rest of the burst is then dropped.
        if (!canShoot()) co_return;
        // An empty magazine skips the pause too, so the remaining rounds run out at once: a burst
        // of 3 with 2 cartridges fires twice. Melee bursts need no ammunition.
        if (perfil->tipo != WeaponType::Melee && currentMagArr[a] <= 0) continue;
        AtacarConPerfil(a, perfil->damage);
        co_await engine::wait::seconds(kPausaEntreGolpesDeRafaga);
    }
}

void Scr_WeaponController::Shoot(int damageToApply) { DispararConPerfil(PerfilIndexActivo(), damageToApply); }

void Scr_WeaponController::DispararConPerfil(int a, int damageToApply) {
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[a];
    if (!perfil || !_weaponData) return;
    const PerfilDisparo& p = *perfil;

    // The cooldown starts here and not in the input code, so charged shots and direct calls to
    // Shoot start it as well.
    nextFireTime = engine::Time::time() + CalcularFireRateEfectivo(p);
    // The magazine is not tested here; TryNormalShoot, BurstShoot and the start of a charge do
    // that. The floor only keeps the count from going negative.
    if (!p.municionInfinita) currentMagArr[a] = std::max(0, currentMagArr[a] - 1);

    if (_weaponData->tieneRetrocesoCamara)
        if (IRetrocesoDeCamara* cam = cameraRecoil.get()) cam->TriggerRecoil(_weaponData->fuerzaRetroceso);

    if (engine::Animator* anim = animator.get()) {
        if (usarSistemaAnimacionNueva) {
            anim->setTrigger(animacionDisparoBloqueada ? "DisparoGstrll" : "Disparar");
        } else if (!animacionDisparoBloqueada) {
            const bool moviendo = EstaMoviendose();
            SetBoolsDisparoAntiguo(!moviendo, moviendo);
            if (p.modo != FireMode::Automatico) {
                // The earlier timer must go first. With shots at 0 and 0.06 s, the first reset
                // would fire at 0.1 s and cut the second shot's animation after 0.04 s.
                stopRoutine(resetDisparoCoroutine);
                resetDisparoCoroutine = startRoutine(ResetDisparo());
            }
        }
    }

    engine::Transform& boca = Boca();
    const glm::vec3 origen = boca.position();
    // Without a camera or a target the shot goes straight out of the muzzle.
    const glm::vec3 direccion =
        npcAimTarget || playerCamera
            ? DisparoDeArma::DireccionHacia(origen, PuntoDeMira(DisparoDeArma::kDistanciaRayoCentral,
                                                                DisparoDeArma::kDistanciaRayoCentral))
            : DisparoDeArma::DireccionHacia(glm::vec3(0.0f), boca.forward());
    // Handed to the bullets so that they ignore the shooter's own colliders.
    const Colliders propios = DisparoDeArma::CollidersPropios(gameObject());

    // Only the bullet is left out when disparoEnRed is set: ammunition, recoil, animation, flash
    // and sound are still handled by this call.
    if (engine::GameObject* plantilla = p.prefabBullet.get(); plantilla && !disparoEnRed) {
        engine::GameObject& objeto =
            DisparoDeArma::LanzarBala(*plantilla, origen, direccion, p.bulletForce, DisparoDeArma::kVidaBala);
        if (Scr_Bullet* bala = objeto.getComponent<Scr_Bullet>()) {
            // The damage comes from the caller, not from the profile, so the same path serves
            // normal, semi-charged and charged shots.
            bala->damage = damageToApply;
            DisparoDeArma::ConfigurarEfectos(*bala, p);
            bala->collidersAIgnorar = propios;
            // An NPC's bullet also receives its target and steering values; a player's shot has no
            // npcAimTarget and skips this.
            if (engine::Transform* objetivo = npcAimTarget.get()) {
                bala->magnetTarget = objetivo;
                bala->magnetismo = magnetismoIA;
                bala->alturaMagnetismo = alturaApuntadoIA;
            }
            // Credit for the shot goes to the explicit override if there is one, otherwise to the
            // stats found on this object or its parents.
            Scr_PlayerStats* credito =
                ownerStatsOverride ? ownerStatsOverride.get() : getComponentInParent<Scr_PlayerStats>();
            bala->AsignarDueño(gameObject(), credito);
            bala->esBalaCempasuchil = p.esBalaCempasuchil;
            bala->vfxMuerteEnemigoCempasuchil = p.vfxMuerteEnemigoCempasuchil;
            InstalarReporteDeImpacto(*bala, a);
        }
    }

    // The extra bullet accompanies every shot of a spectral magazine and uses the same direction
    // as the normal one.
    if (p.esBalaCempasuchil && cargadorEspectralActivo[a] && p.prefabBalaEspectro && !disparoEnRed)
        SpawnBalaEspectro(p, origen, direccion, propios, npcAimTarget.get() != nullptr);

    if (engine::GameObject* flash = p.muzzleFlashPrefab.get())
        DisparoDeArma::MuzzleFlash(*flash, boca, direccion);

    if (engine::AudioSource* fuente = audioSource.get()) {
        DisparoDeArma::SonidoDeDisparo(*fuente, p.fireSounds, p.randomizarPitch, p.pitchMin, p.pitchMax);
        if (p.tieneWhizzSounds && !p.whizzSounds.empty()) {
            const auto& clip =
                p.whizzSounds[static_cast<std::size_t>(engine::Random::range(0, int(p.whizzSounds.size())))];
            if (clip) fuente->playOneShot(clip);
        }
    }
}

void Scr_WeaponController::IniciarRecarga(int idx) {
    // The handle is kept for onDisable, which could not cancel the reload without it.
    if (EsIndice(idx)) recargas_[idx] = startRoutine(Reload(idx));
}

// Disabling the weapon cancels a reload without filling the magazine. The flag is cleared here
// because the stopped routine no longer can; left set, it would keep update from ever reading
// input for that slot again.
void Scr_WeaponController::onDisable() {
    for (int idx = 0; idx < 2; ++idx) {
        if (!isReloadingPerfil[idx]) continue;
        stopRoutine(recargas_[idx]);
        isReloadingPerfil[idx] = false;
        if (!usarSistemaAnimacionNueva)
            if (engine::Animator* anim = animator.get()) anim->setBool("Recargar", false);
    }
}

engine::Routine Scr_WeaponController::Reload(int idx) {
    if (!EsIndice(idx) || !perfiles[idx]) co_return;
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[idx];
    // Raised before the first wait, so callers that test the flag in this same frame do not start
    // another reload.
    isReloadingPerfil[idx] = true;
    TerminarCarga();
    if (Scr_PlayerStats* stats = getComponentInParent<Scr_PlayerStats>()) stats->ResetHitStreak();
    if (!usarSistemaAnimacionNueva) {
        // The pending reset is cancelled and its work done now, so the firing flags do not overlap
        // with the reload animation.
        stopRoutine(resetDisparoCoroutine);
        resetDisparoCoroutine = {};
        SetBoolsDisparoAntiguo(false, false);
    }
    if (engine::AudioSource* fuente = audioSource.get()) {
        if (perfil->reloadSound) fuente->playOneShot(perfil->reloadSound);
        if (!perfil->reloadVoiceLines.empty() && !disparoEnRed) {
            const auto& voz = perfil->reloadVoiceLines[static_cast<std::size_t>(
                engine::Random::range(0, int(perfil->reloadVoiceLines.size())))];
            if (voz) fuente->playOneShot(voz);
        }
    }
    if (perfil->esBalaCempasuchil) {
        // A spectral magazine earned with the previous bullets takes effect with this reload and
        // lasts until the next one. As damage is not counted while it is active, the magazine
        // after it is an ordinary one.
        cargadorEspectralActivo[idx] = proximoCargadorEspectral[idx];
        proximoCargadorEspectral[idx] = false;
    }
    if (engine::Animator* anim = animator.get()) {
        if (usarSistemaAnimacionNueva)
            anim->setTrigger("Recargar");
        else
            anim->setBool("Recargar", true);
    }

    co_await engine::wait::seconds(perfil->reloadTime);

    if (!usarSistemaAnimacionNueva)
        if (engine::Animator* anim = animator.get()) anim->setBool("Recargar", false);
    // The cartridges arrive only after the full wait, so an interrupted reload leaves the old
    // count in place.
    currentMagArr[idx] = perfil->magSize;
    isReloadingPerfil[idx] = false;
}

engine::Routine Scr_WeaponController::ResetDisparo() {
    co_await engine::wait::seconds(kEsperaResetDisparo);
    SetBoolsDisparoAntiguo(false, false);
    resetDisparoCoroutine = {};
}

void Scr_WeaponController::PlayChargeSound(const PerfilDisparo::ClipRef& clip) {
    if (engine::AudioSource* fuente = audioSource.get(); fuente && clip) fuente->playOneShot(clip);
}

void Scr_WeaponController::DestruirVfxCarga() {
    if (engine::GameObject* vfx = vfxCargaCompletaInstance.get()) engine::destroy(*vfx);
    vfxCargaCompletaInstance = nullptr;
}

// Can be called with no charge running, as Reload and a weapon change do. All charge state is
// cleared together so that a later hold starts from phase 0 with a new effect.
void Scr_WeaponController::TerminarCarga() {
    chargeTimer = 0;
    isCharging = false;
    chargePhase = 0;
    DestruirVfxCarga();
}

// ---- melee ------------------------------------------------------------------------------------------

void Scr_WeaponController::MeleeHit(int damageToApply) {
    GolpeMeleeConPerfil(PerfilIndexActivo(), damageToApply);
}

void Scr_WeaponController::GolpeMeleeConPerfil(int idx, int damageToApply) {
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[idx];
    if (!perfil) return;
    const float alcance = perfil->meleeRange;
    nextFireTime = engine::Time::time() + perfil->fireRate;

    const glm::vec3 propio = transform().position();
    // Aim starts from the weapon's own transform, not the muzzle. If the camera ray hits nothing,
    // the aim point is taken at melee range.
    const glm::vec3 direccion = npcAimTarget || playerCamera
                                    ? DisparoDeArma::DireccionHacia(
                                          propio, PuntoDeMira(DisparoDeArma::kDistanciaRayoCentral, alcance))
                                    : DisparoDeArma::DireccionHacia(glm::vec3(0.0f), Boca().forward());
    // The centre sits half the range ahead and the box extends half the range each way, so a range
    // of 2 m covers 0 to 2 m in front. The section is fixed at 0.8 m wide and 1 m high.
    const glm::vec3 centro = propio + direccion * (alcance / 2.0f);
    const glm::vec3 medioTamaño(0.4f, 0.5f, alcance / 2.0f);
    // A zero direction has no rotation to look along, so the box is left unrotated.
    const glm::quat giro =
        direccion == glm::vec3(0.0f) ? glm::quat(1, 0, 0, 0) : engine::lookRotation(direccion, kArriba);

    const ITeamMember* dueño = DisparoDeArma::EquipoEnPadres(gameObject());
    // Every layer is searched; the tag rules below, together with the wielder's team, decide what
    // counts as a target.
    const std::vector<engine::Collider*> tocados =
        engine::Physics::overlapBox(centro, medioTamaño, giro, engine::LayerMask::kAllLayers);
    for (engine::Collider* c : tocados) {
        const Regla* regla = nullptr;
        IAtacable* blanco = DisparoDeArma::ObjetivoPorEtiqueta(kReglasMelee, c->gameObject(), dueño, &regla);
        if (!blanco) continue;
        blanco->RecibirAtaque(damageToApply, {OrigenDeDaño::Melee, true, &gameObject()});
        // Rules without hiere still deliver the attack but show no damage number.
        if (regla->hiere) NumeroDeDaño(damageToApply);
    }
}

// ---- beam -------------------------------------------------------------------------------------------

void Scr_WeaponController::HandleLaser() {
    const int a = PerfilIndexActivo();
    const PerfilDisparo* p = perfiles[a].get();
    if (!p) return;
    // Overheating blocks the beam even with the button held. Execution then falls through to the
    // cooling below, so the player need not let go for the heat to drop.
    const bool puedeDisparar = (!p->hasLimitedReserve || currentReserveArr[a] > 0) && !isOverheatedArr[a];
    if (GameInput::FireHeld() && puedeDisparar) {
        if (!isFiringLaser) IniciarLaser();
        ActualizarLaser();
        return;
    }
    if (isFiringLaser) DetenerLaser();
    if (currentHeat[a] > 0)
        currentHeat[a] =
            std::max(0.0f, currentHeat[a] - p->laserCooldownPerSecond * engine::Time::deltaTime());
    // The lock lifts well below the maximum, which stops the beam from flickering at the limit.
    // With a maximum of 100, a threshold of 0.3 and cooling of 20 per second, it takes 3.5 s to
    // fall to 30.
    if (isOverheatedArr[a] && currentHeat[a] <= p->laserHeatMax * p->laserHeatResetThreshold)
        isOverheatedArr[a] = false;
}

void Scr_WeaponController::IniciarLaser() {
    const PerfilDisparo* p = PerfilActivo();
    if (!p) return;
    // At 0 the first damage tick falls in the very first frame of the beam.
    laserTickTimer = 0;
    isFiringLaser = true;
    if (engine::GameObject* visual = p->laserVisualPrefab.get(); visual && !laserVisualInstance)
        laserVisualInstance = &engine::instantiate(*visual);
    if (engine::AudioSource* fuente = audioSource.get(); fuente && p->laserLoopSound) {
        // The loop takes over the shared audio source, and DetenerLaser later recognises it by the
        // loop flag.
        fuente->clip = p->laserLoopSound;
        fuente->loop = true;
        fuente->play();
    }
}

void Scr_WeaponController::ActualizarLaser() {
    const int a = PerfilIndexActivo();
    const std::shared_ptr<const PerfilDisparo> perfil = perfiles[a];
    if (!perfil) return;
    const PerfilDisparo& p = *perfil;
    const float dt = engine::Time::deltaTime();

    // A maximum of 0 or less means the beam has no heat limit.
    if (p.laserHeatMax > 0) {
        // Heat and reserve are settled before the ray is cast, so the frame that exhausts either
        // one ends the beam without dealing damage.
        currentHeat[a] += p.laserHeatPerSecond * dt;
        if (currentHeat[a] >= p.laserHeatMax) {
            currentHeat[a] = p.laserHeatMax;
            isOverheatedArr[a] = true;
            DetenerLaser();
            if (engine::AudioSource* fuente = audioSource.get(); fuente && p.laserOverheatSound)
                fuente->playOneShot(p.laserOverheatSound);
            if (engine::GameObject* vfx = p.laserOverheatVFX.get())
                engine::destroy(engine::instantiate(*vfx, Boca().position(), glm::quat(1, 0, 0, 0)),
                                kVidaVfxSobrecalentado);
            return;
        }
    }

    if (p.hasLimitedReserve) {
        // Consumption is usually below one unit per frame, so the fraction is carried over: 3 per
        // second at 0.02 s adds 0.06, and a whole unit is taken about every 17th frame.
        reserveFloatAccumulator[a] += p.laserReserveConsumoPorSegundo * dt;
        while (reserveFloatAccumulator[a] >= 1.0f && currentReserveArr[a] > 0) {
            currentReserveArr[a] -= 1;
            reserveFloatAccumulator[a] -= 1.0f;
        }
        if (currentReserveArr[a] <= 0) {
            DetenerLaser();
            return;
        }
    }

    const glm::vec3 origen = Boca().position();
    // Two rays are used: the aim point gives the direction, then a ray from the muzzle finds what
    // really stands in the way. If that one hits nothing, the beam is drawn to the aim point.
    const glm::vec3 punto = PuntoDeMira(p.laserRange, p.laserRange);
    const glm::vec3 direccion = DisparoDeArma::DireccionHacia(origen, punto);
    glm::vec3 fin = punto;
    engine::Collider* objetivo = nullptr;
    engine::RaycastHit hit;
    if (RaycastIgnorando(origen, direccion, p.laserRange, hit)) {
        fin = hit.point;
        objetivo = hit.collider.get();
    }

    // Decorations receive the elapsed time in every frame, outside the tick timer that paces the
    // damage below.
    if (objetivo && !disparoEnRed && objetivo->gameObject().compareTag("Decoracion"))
        if (IAtacable* deco = AtacablesEnPadres(objetivo->gameObject()).de(T::Decoracion))
            deco->RecibirDañoLaser(dt);

    laserTickTimer -= dt;
    if (laserTickTimer <= 0) {
        laserTickTimer = p.laserTickRate;
        if (usarSistemaAnimacionNueva)
            if (engine::Animator* anim = animator.get())
                anim->setTrigger(animacionDisparoBloqueada ? "DisparoGstrll" : "Disparar");
        // In float, so 25 per second at 0.1 s is 2.5 and rounds to 2.
        const float dañoTickExacto = p.laserDamagePerSecond * p.laserTickRate;
        const int dañoTick = engine::roundHalfEven(dañoTickExacto);
        const Regla* regla = nullptr;
        if (objetivo)
            if (IAtacable* blanco =
                    DisparoDeArma::ObjetivoPorEtiqueta(kReglasRayo, objetivo->gameObject(),
                                                       DisparoDeArma::EquipoEnPadres(gameObject()), &regla)) {
                blanco->RecibirAtaque(dañoTick, {OrigenDeDaño::Rayo, true, &gameObject()});
                NumeroDeDaño(dañoTick);
            }
    }

    if (!usarSistemaAnimacionNueva && !animacionDisparoBloqueada && animator) {
        const bool moviendo = EstaMoviendose();
        SetBoolsDisparoAntiguo(!moviendo, moviendo);
    }
    ActualizarLaserVisual(origen, fin);
    // Scaled by the frame time because the beam triggers recoil every frame, whereas a bullet
    // applies the full force once.
    if (_weaponData && _weaponData->tieneRetrocesoCamara)
        if (IRetrocesoDeCamara* cam = cameraRecoil.get())
            cam->TriggerRecoil(_weaponData->fuerzaRetroceso * dt);
}

bool Scr_WeaponController::RaycastIgnorando(const glm::vec3& origin, const glm::vec3& direction,
                                            float distance, engine::RaycastHit& hit) const {
    // The wielder's own colliders (on this object or its parents) never stop the beam.
    return engine::Physics::raycast(origin, direction, hit, distance, engine::Physics::kDefaultRaycastLayers,
                                    engine::Physics::QTI::UseGlobal,
                                    engine::SkipSelfAndParents{&transform()});
}

void Scr_WeaponController::ActualizarLaserVisual(const glm::vec3& origin, const glm::vec3& end) {
    engine::GameObject* visual = laserVisualInstance.get();
    if (!visual) return;
    engine::Transform& t = visual->transform();
    // The visual starts at the muzzle and is stretched along z to the beam's length, 7 m giving a
    // scale of 7. It reaches the end point only if the prefab is one unit long and starts at its
    // pivot.
    t.setPosition(origin);
    t.setRotation(engine::lookRotation(end - origin, kArriba));
    const glm::vec3 escala = t.localScale();
    t.setLocalScale(glm::vec3(escala.x, escala.y, glm::distance(origin, end)));
}

void Scr_WeaponController::DetenerLaser() {
    isFiringLaser = false;
    if (engine::GameObject* visual = laserVisualInstance.get()) engine::destroy(*visual);
    laserVisualInstance = nullptr;
    // The loop flag is tested so that a source playing something other than the beam is not cut
    // off.
    if (engine::AudioSource* fuente = audioSource.get(); fuente && fuente->loop) {
        fuente->stop();
        fuente->loop = false;
    }
    if (!usarSistemaAnimacionNueva) SetBoolsDisparoAntiguo(false, false);
}

// Stops the beam and removes heat from both slots, leaving ammunition and reloads as they are.
void Scr_WeaponController::ForzarFinDeUso() {
    if (isFiringLaser) DetenerLaser();
    currentHeat = {};
    isOverheatedArr = {};
}

// ---- marigold ---------------------------------------------------------------------------------------

void Scr_WeaponController::RegistrarDañoCempasuchil(int idx, int daño) {
    if (!EsIndice(idx) || !perfiles[idx]) return;
    const PerfilDisparo& p = *perfiles[idx];
    // A requirement below 1 must stop here, since the loop below would never finish with 0.
    if (!p.esBalaCempasuchil || cargadorEspectralActivo[idx] || p.dañoRequeridoParaEspectro < 1) return;
    const float requerido = static_cast<float>(p.dañoRequeridoParaEspectro);
    dañoAcumuladoCempasuchil[idx] += static_cast<float>(daño);
    // The surplus carries over: with 100 required, two hits of 60 earn the magazine and leave 20.
    // The reward is a flag, so one hit worth several thresholds still earns a single magazine.
    while (dañoAcumuladoCempasuchil[idx] >= requerido) {
        dañoAcumuladoCempasuchil[idx] -= requerido;
        proximoCargadorEspectral[idx] = true;
    }
}

void Scr_WeaponController::InstalarReporteDeImpacto(Scr_Bullet& bala, int idx) {
    bala.armaOrigen = this;
    bala.perfilIndexOrigen = idx;
    // Captures a checked reference instead of a bare pointer, because a bullet can outlive its
    // weapon. The slot is fixed at firing time, so damage counts for the profile that shot even if
    // the aim has changed since.
    bala.reporteDeImpacto = [arma = engine::Ref<Scr_WeaponController>(this), idx](int daño) {
        if (Scr_WeaponController* w = arma.get()) w->RegistrarDañoCempasuchil(idx, daño);
    };
}

// Creates the ghost bullet beside the real one. It gets no impact report, so its own hits do not
// count towards the next spectral magazine.
void Scr_WeaponController::SpawnBalaEspectro(const PerfilDisparo& p, const glm::vec3& origin,
                                             const glm::vec3& d, const Colliders& colliders,
                                             bool esDisparoIA) {
    engine::GameObject* plantilla = p.prefabBalaEspectro.get();
    if (!plantilla) return;
    glm::vec3 lado = glm::cross(d, kArriba);
    const float largo = glm::length(lado);
    // A shot straight up or down is parallel to the up vector and leaves a cross product of zero;
    // the weapon's own right axis then replaces it, avoiding a division by zero.
    lado = largo > 0 ? lado / largo : transform().right();

    engine::GameObject& objeto = engine::instantiate(*plantilla, origin + lado * kSeparacionBalaEspectro,
                                                     DisparoDeArma::RotacionDeBala(d));
    if (Scr_Bullet* bala = objeto.getComponent<Scr_Bullet>()) {
        bala->collidersAIgnorar = colliders;
        // A fixed value from the profile, so charging the main shot does not strengthen the ghost.
        bala->damage = p.dañoBalaEspectro;
        bala->vfxMuerteEnemigoCempasuchil = p.vfxMuerteEnemigoCempasuchil;
        bala->esBalaEspectral = true;
        bala->esBalaCempasuchil = p.esBalaCempasuchil;
        bala->AsignarDueño(gameObject(), getComponentInParent<Scr_PlayerStats>());
        if (engine::Transform* objetivo = npcAimTarget.get(); esDisparoIA && objetivo) {
            bala->magnetTarget = objetivo;
            bala->magnetismo = magnetismoIA;
            bala->alturaMagnetismo = alturaApuntadoIA;
        }
    }
    // This applies to the layer as a whole, not to this one object: bodies on the ghost's layer
    // stop colliding with one another.
    engine::Physics::ignoreLayerCollision(objeto.layer, objeto.layer, true);
    if (engine::RigidBody* rb = objeto.getComponent<engine::RigidBody>()) rb->velocity = d * p.bulletForce;
    engine::destroy(objeto, kVidaBalaEspectro);
}

// ---- NPC aiming -------------------------------------------------------------------------------------

void Scr_WeaponController::ActualizarObjetivoIA(engine::Transform* target) {
    npcAimTarget = target;
    if (!target) {
        // Forgotten along with the target, so the next one is not led with the previous one's
        // speed.
        velocidadObjetivoSuavizada = glm::vec3(0.0f);
        return;
    }
    const glm::vec3 v = ObtenerVelocidadObjetivo(target);
    // Meant to be called once per frame, since the step uses the frame time. At 0.02 s and a
    // smoothing of 5, a target that suddenly runs at 4 m/s counts as 0.4 m/s after the first call.
    velocidadObjetivoSuavizada +=
        (v - velocidadObjetivoSuavizada) * engine::clamp01(engine::Time::deltaTime() * suavizadoVelocidad);
}

glm::vec3 Scr_WeaponController::ObtenerVelocidadObjetivo(engine::Transform* target) const {
    if (!target) return glm::vec3(0.0f);
    const engine::GameObject& objeto = target->gameObject();
    // The first source found wins: an enabled navigation agent, then a character controller, then
    // a rigid body. A target with none of them is treated as standing still.
    if (engine::NavMeshAgent* agente = objeto.getComponentInParent<engine::NavMeshAgent>();
        agente && agente->enabled())
        return agente->velocity();
    if (engine::CharacterController* cc = objeto.getComponentInParent<engine::CharacterController>())
        return cc->velocity();
    if (engine::RigidBody* rb = objeto.getComponentInParent<engine::RigidBody>()) return rb->velocity;
    return glm::vec3(0.0f);
}

glm::vec3 Scr_WeaponController::ObtenerPuntoDeImpacto(engine::Transform* target) const {
    if (!target) return glm::vec3(0.0f);
    // The centre of the first collider found is preferred, since it follows the target's real
    // shape; the fixed height is used only for a target without one.
    if (engine::Collider* c = target->gameObject().getComponentInChildren<engine::Collider>())
        return c->bounds().center;
    return target->position() + kArriba * alturaApuntadoIA;
}

glm::vec3 Scr_WeaponController::CalcularPuntoDeMiraIA(engine::Transform* target) const {
    const glm::vec3 punto = ObtenerPuntoDeImpacto(target);
    const PerfilDisparo* p = PerfilActivo();
    const float velocidadBala = p ? p->bulletForce : 0.0f;
    // Without a usable bullet speed there is no flight time to compute, so the target's present
    // position is used and the divisions below are avoided.
    if (velocidadBala <= 0.01f) return punto;
    const glm::vec3 v = velocidadObjetivoSuavizada * factorPrediccion;
    // The squared length is compared, so the cut-off is 0.1 m/s after scaling by factorPrediccion;
    // a factor of 0 turns leading off.
    if (glm::dot(v, v) < 0.01f) return punto;
    const glm::vec3 origen = Boca().position();
    float t = glm::distance(origen, punto) / velocidadBala;
    // Each pass measures the flight to the predicted point again. For a bullet at 20 m/s and a
    // target 10 m away crossing at 5 m/s, the time goes from 0.5 to 0.515 and then 0.516 s, a lead
    // of about 2.6 m.
    for (int i = 0; i < 2; ++i) t = glm::distance(origen, punto + v * t) / velocidadBala;
    return punto + v * t;
}

// The NPC's way to fire, since update never reads input for its weapon. The cooldown and automatic
// reload still apply, because both are handled in TryNormalShoot.
void Scr_WeaponController::NpcDisparar() {
    if (!_weaponData || isReloadingPerfil[PerfilIndexActivo()]) return;
    TryNormalShoot();
}

// ---- helpers ----------------------------------------------------------------------------------------

glm::vec3 Scr_WeaponController::PuntoDeMira(float distanciaRayo, float alcanceSinImpacto) const {
    // An NPC target comes before the camera, and the muzzle's forward line is the last resort.
    // Only this first case leads a moving target.
    if (engine::Transform* objetivo = npcAimTarget.get()) return CalcularPuntoDeMiraIA(objetivo);
    if (const engine::Camera* cam = playerCamera.get())
        return DisparoDeArma::PuntoDeMiraCentral(*cam, distanciaRayo, alcanceSinImpacto, &transform());
    const engine::Transform& boca = Boca();
    return boca.position() + boca.forward() * alcanceSinImpacto;
}

engine::Transform& Scr_WeaponController::Boca() const {
    // Without an assigned spawn point the weapon's own transform serves as the muzzle, so callers
    // always get a usable reference.
    if (engine::Transform* boca = objetoSpawn.get()) return *boca;
    return transform();
}

bool Scr_WeaponController::EstaMoviendose() const { return GameInput::MoveInput() != glm::vec2(0.0f); }

void Scr_WeaponController::SetBoolsDisparoAntiguo(bool quieto, bool movimiento) {
    engine::Animator* anim = animator.get();
    if (!anim) return;
    anim->setBool("DispararQuieto", quieto);
    anim->setBool("DispararMovimiento", movimiento);
}
