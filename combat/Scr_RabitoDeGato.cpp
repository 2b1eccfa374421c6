/*
 * Turns mouse and keyboard input into shots or melee strikes, with charged shots, bursts, combos
 * and reloads. Each frame update handles aiming first and then, unless a reload or a block is
 * active, lets HandleInput choose between charging, a charged shot and TryNormalAttack.
 * TryNormalAttack enforces the shared nextFireTime and the magazine before picking a single attack
 * or a burst. Shots and strikes both aim at the point under the screen centre, found by
 * PuntoDeMira. Bursts and reloads are routines that keep their own shared hold on the weapon data
 * while they wait.
 */
#include "combat/Scr_RabitoDeGato.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "combat/Scr_Bullet.h"
#include "combat/Scr_BulletRaibotDeGato.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EstadoDeMacetas.h"
#include "data/GameState.h"
#include "data/IAtacable.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

// Serves as the reach of the aiming ray and as the distance of a shot's aim point when the ray
// hits nothing.
constexpr float kAimDistance = 500.0f;
// Seconds of holding before the charging message is logged; a quick click ends sooner and logs
// nothing.
constexpr float kCargandoAviso = 0.4f;
constexpr float kProjectileLife = 4.0f;
constexpr float kMuzzleFlashLife = 1.0f;
constexpr float kBurstShotGap = 0.05f;
constexpr float kBurstStrikeGap = 0.08f;
constexpr int kRightMouse = 1;

glm::vec3 directionTowards(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Points closer than this give no usable direction, and dividing by a length near zero would
    // yield huge or invalid components.
    return len > 1e-5f ? d / len : fallback;
}

// Every collider of the weapon's object and its parents: the wielder's own body.
std::vector<engine::Ref<engine::Collider>> wielderColliders(const engine::GameObject& weapon) {
    std::vector<engine::Ref<engine::Collider>> out;
    for (engine::Collider* c : weapon.getComponentsInParent<engine::Collider>(true)) out.emplace_back(c);
    return out;
}

}  // namespace

void Scr_RabitoDeGato::awake() {
    if (engine::Transform* cam = cameraTransform.get())
        playerCamera = cam->gameObject().getComponent<engine::Camera>();
    if (weaponData) currentMag = weaponData->rangedMagSize;
}

void Scr_RabitoDeGato::update() {
    if (!weaponData) {
        // Warns once and not every frame; the flag is cleared when data is present, so losing it
        // again warns again.
        if (!avisoSinDatos_) {
            engine::Log::warning("[RabitoDeGato] Sin weaponData en '" + gameObject().name +
                                 "': el arma no hace nada.");
            avisoSinDatos_ = true;
        }
        return;
    }
    avisoSinDatos_ = false;

    // Placed before the reload and block checks, so the zoom keeps following the button during
    // both.
    HandleAiming();
    if (isReloading) return;

    if (AtaqueBloqueado()) {
        // A charge must not survive into a later release.
        if (isCharging) ResetCharge();
    } else {
        HandleInput();
    }

    const Scrb_RabitoDeGatoData& d = *weaponData;
    // isReloading is tested again because HandleInput may have just started a reload on an empty
    // magazine. R does nothing with a full magazine or when a limited reserve is at 0.
    if (enModoRanged() && !isReloading && engine::Input::getKeyDown(engine::KeyCode::R) &&
        currentMag < d.rangedMagSize && (!d.hasLimitedReserve || d.rangedReserveAmmo > 0))
        startRoutine(Reload());
}

bool Scr_RabitoDeGato::AtaqueBloqueado() const {
    if (GameState::isPaused || GameState::pantallaDerrota || EstadoDeMacetas::panelIsOpen) return true;
    // A weapon without a player above it is blocked only by the global states.
    const Scr_PlayerStats* owner = getComponentInParent<Scr_PlayerStats>();
    return owner && owner->isDown();
}

void Scr_RabitoDeGato::HandleAiming() {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    isAiming = engine::Input::getMouseButton(kRightMouse);
    if (engine::Camera* cam = playerCamera.get()) {
        const float target = isAiming ? d.aimingFov : d.defaultFov;
        // Closes a share of the remaining gap each frame: with a share of 0.1, a gap of 20 degrees
        // shrinks by 2. The clamp prevents overshooting on long frames.
        cam->fieldOfView +=
            (target - cam->fieldOfView) * engine::clamp01(engine::Time::deltaTime() * d.smoothAimingSpeed);
    }
    // Letting go of the aim discards a charge without firing it.
    if (!isAiming && isCharging) ResetCharge();
}

void Scr_RabitoDeGato::HandleInput() {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    const bool ranged = enModoRanged();
    const FireMode mode = ranged ? d.modoRanged : d.modoMelee;
    const bool held = engine::Input::getButton("Fire1");
    const bool up = engine::Input::getButtonUp("Fire1");

    // While the button is held nothing fires; the release decides which shot it was. Automatic
    // mode is left out because holding the button is how it fires.
    if (ranged && d.tieneAtaqueCargado && mode != FireMode::Automatico && held) {
        isCharging = true;
        chargeTimer += engine::Time::deltaTime();
        // The two flags limit each message to once per charge, although this runs every frame.
        if (chargeTimer >= kCargandoAviso && !mensajeCargaEnviado) {
            mensajeCargaEnviado = true;
            engine::Log::info("Cargando");
        }
        if (chargeTimer >= d.tiempoDeCarga && !cargaCompleta) {
            cargaCompleta = true;
            engine::Log::info("¡CARGA MÁXIMA!");
        }
        return;
    }

    if (up && isCharging) {
        if (ranged) {
            // With a tiempoDeCarga of 1.5, releasing after 1.6 seconds fires the charged shot,
            // while releasing after 1 second counts as a normal attack and passes through the
            // checks of TryNormalAttack.
            if (chargeTimer >= d.tiempoDeCarga) {
                engine::Log::info("Disparo cargado");
                PerformRanged(d.dañoCargado);
            } else {
                TryNormalAttack();
            }
        }
        ResetCharge();
        return;
    }
    if (isCharging) return;

    // Automatic repeats while held, paced by nextFireTime; the other modes need a new press for
    // each attack.
    if (mode == FireMode::Automatico ? held : engine::Input::getButtonDown("Fire1")) TryNormalAttack();
}

void Scr_RabitoDeGato::TryNormalAttack() {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    // One timer serves both modes, so switching between shooting and striking does not skip the
    // wait.
    if (engine::Time::time() < nextFireTime) return;
    if (enModoRanged()) {
        if (currentMag <= 0) {
            // Attacking with an empty magazine starts a reload in place of the shot.
            if (!isReloading) startRoutine(Reload());
            return;
        }
        if (d.modoRanged == FireMode::Rafaga)
            startRoutine(BurstShoot());
        else
            PerformRanged(d.rangedDamage);
        return;
    }
    if (d.modoMelee == FireMode::Rafaga)
        startRoutine(BurstMelee());
    else
        PerformMelee();
}

// Casts from the middle of the screen and skips the weapon and its parents, so the wielder does
// not block the aim. When nothing is hit, the point lies fallbackDistance along the ray. It
// returns false only without a camera and then leaves point untouched, so callers supply their
// own.
bool Scr_RabitoDeGato::PuntoDeMira(float fallbackDistance, glm::vec3& point) const {
    const engine::Camera* cam = playerCamera.get();
    if (!cam) return false;
    const engine::Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
    engine::RaycastHit hit;
    if (engine::Physics::raycast(ray.origin, ray.direction, hit, kAimDistance,
                                 engine::Physics::kDefaultRaycastLayers, engine::Physics::QTI::UseGlobal,
                                 engine::SkipSelfAndParents{&transform()}))
        point = hit.point;
    else
        point = ray.getPoint(fallbackDistance);
    return true;
}

void Scr_RabitoDeGato::PerformRanged(int damage) {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    currentMag -= 1;
    nextFireTime = engine::Time::time() + d.rangedFireRate;

    if (d.fireSound)
        if (engine::AudioSource* source = audioSource.get()) source->playOneShot(d.fireSound);

    engine::Transform* muzzle = objetoSpawn.get();
    if (!muzzle) return;
    const glm::vec3 origin = muzzle->position();
    glm::vec3 aim;
    // Without a camera the shot goes where the muzzle points.
    if (!PuntoDeMira(kAimDistance, aim)) aim = origin + muzzle->forward() * kAimDistance;
    // Runs from the muzzle to the aimed point, not along the camera, so the projectile meets the
    // crosshair's target although the muzzle sits off centre.
    const glm::vec3 dir = directionTowards(origin, aim, muzzle->forward());
    const glm::quat rot = engine::lookRotation(dir);

    if (engine::GameObject* tpl = prefabBullet.get()) {
        engine::GameObject& shot = engine::instantiate(*tpl, origin, rot);
        const Scr_PlayerStats* owner = getComponentInParent<Scr_PlayerStats>();
        // The prefab may carry either projectile component; whichever it has is told to ignore the
        // wielder's colliders. Without an owner, ownerClass stays as the prefab has it.
        if (auto* bullet = shot.getComponent<Scr_Bullet>()) {
            bullet->damage = damage;
            if (owner) bullet->ownerClass = owner->playerClass;
            bullet->collidersAIgnorar = wielderColliders(gameObject());
        }
        if (auto* spike = shot.getComponent<Scr_BulletRaibotDeGato>())
            spike->collidersAIgnorar = wielderColliders(gameObject());
        // dir has unit length, so bulletForce is directly the speed.
        if (auto* body = shot.getComponent<engine::RigidBody>()) body->velocity = dir * bulletForce;
        engine::destroy(shot, kProjectileLife);
    }

    if (engine::GameObject* flashTpl = d.muzzleFlashPrefab.get()) {
        engine::GameObject& flash = engine::instantiate(*flashTpl, origin, rot);
        engine::destroy(flash, kMuzzleFlashLife);
    }
}

engine::Routine Scr_RabitoDeGato::BurstShoot() {
    // A shared hold of its own keeps the data alive and the same for the whole burst, even if
    // weaponData is replaced during a wait.
    const std::shared_ptr<Scrb_RabitoDeGatoData> d = weaponData;
    nextFireTime = engine::Time::time() + d->rangedTiempoEntreRafagas;
    for (int i = 0; i < d->rangedBalasPorRafaga; ++i) {
        // Once the magazine is empty the remaining rounds pass without waiting: a burst of 3 with
        // 2 rounds left fires 2 and ends.
        if (currentMag <= 0) continue;
        PerformRanged(d->rangedDamage);
        co_await engine::wait::seconds(kBurstShotGap);
    }
}

engine::Routine Scr_RabitoDeGato::BurstMelee() {
    const std::shared_ptr<Scrb_RabitoDeGatoData> d = weaponData;
    nextFireTime = engine::Time::time() + d->meleeTimoEntreRafagas;
    for (int i = 0; i < d->meleeBalasPorRafaga; ++i) {
        // Each strike goes through PerformMelee, so a burst also advances the combo.
        PerformMelee();
        co_await engine::wait::seconds(kBurstStrikeGap);
    }
}

void Scr_RabitoDeGato::PerformMelee() {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    const float now = engine::Time::time();
    const std::vector<MeleeHit>& combo = d.meleeCombo;
    // Without combo steps every strike uses the plain damage and rate.
    if (combo.empty()) {
        nextFireTime = now + d.meleeFireRate;
        ExecuteMeleeHit(d.meleeDamage);
        return;
    }
    const int steps = static_cast<int>(combo.size());
    // The index may lie outside the list if the data was replaced by one with fewer steps.
    if (comboIndex >= steps || comboIndex < 0) comboIndex = 0;
    // The window belongs to the step already struck: with a window of 0.8 and a hit at 10.0, a
    // strike at 10.7 continues the combo and one at 10.9 starts over.
    if (comboIndex > 0 && now - lastHitTime > combo[comboIndex - 1].comboWindow) comboIndex = 0;
    const MeleeHit step = combo[comboIndex];
    nextFireTime = now + step.fireRate;
    ExecuteMeleeHit(step.damage);
    engine::Log::info("Combo golpe " + std::to_string(comboIndex + 1) + "/" + std::to_string(steps) +
                      " — daño: " + std::to_string(step.damage));
    lastHitTime = now;
    // Wraps after the last step: with 3 steps, index 2 is followed by 0.
    comboIndex = (comboIndex + 1) % steps;
}

void Scr_RabitoDeGato::ExecuteMeleeHit(int damage) {
    if (!weaponData) return;
    const Scrb_RabitoDeGatoData& d = *weaponData;
    engine::Transform& self = transform();
    const glm::vec3 origin = self.position();
    glm::vec3 aim;
    if (!PuntoDeMira(meleeRange, aim)) aim = origin + self.forward() * meleeRange;
    const glm::vec3 dir = directionTowards(origin, aim, self.forward());
    // The box is centred halfway along the reach: a meleeRange of 2 puts its centre 1 unit ahead.
    // Its extent comes from meleeBoxSize, passed below as half sizes.
    const glm::vec3 centre = origin + dir * (meleeRange / 2);
    const glm::quat rot = engine::lookRotation(dir);

    std::array<engine::Collider*, 32> buffer{};
    std::vector<engine::Collider*> overflow;
    std::span<engine::Collider*> hits(buffer.data(), 0);
    const int n = engine::Physics::overlapBoxNonAlloc(centre, meleeBoxSize * 0.5f, buffer, rot);
    // A full buffer may have left colliders out, so the query is repeated with a list that grows.
    // Exactly 32 hits also take this path, since they look the same as too many.
    if (n >= static_cast<int>(buffer.size())) {
        overflow = engine::Physics::overlapBox(centre, meleeBoxSize * 0.5f, rot);
        hits = overflow;
    } else {
        hits = std::span<engine::Collider*>(buffer.data(), static_cast<std::size_t>(n));
    }

    const Scr_PlayerStats* owner = getComponentInParent<Scr_PlayerStats>();
    for (engine::Collider* c : hits) {
        if (!c || c->gameObject().tag != "NPC") continue;
        IAtacable* npc = AtacableEnObjeto(c->gameObject(), TipoAtacable::NpcBasico);
        if (!npc) continue;
        // Spares NPCs of the wielder's own side; a weapon without an owner has no side and strikes
        // them all.
        if (owner && npc->GetTeamClass() == owner->playerClass) continue;
        npc->RecibirAtaque(damage, {OrigenDeDaño::Melee, true, &gameObject()});
        if (d.meleeSound)
            if (engine::AudioSource* source = audioSource.get()) source->playOneShot(d.meleeSound);
    }
}

engine::Routine Scr_RabitoDeGato::Reload() {
    // Stays set through the wait, so update starts neither an attack nor a second reload
    // meanwhile.
    isReloading = true;
    engine::Log::info("Recargando");
    const std::shared_ptr<Scrb_RabitoDeGatoData> d = weaponData;
    co_await engine::wait::seconds(d->rangedReloadTime);
    currentMag = d->rangedMagSize;
    isReloading = false;
    engine::Log::info("Recarga completa");
}

// Clears the four values together: a message flag left set would silence that message in the next
// charge, and a leftover timer would shorten it.
void Scr_RabitoDeGato::ResetCharge() {
    chargeTimer = 0;
    isCharging = false;
    mensajeCargaEnviado = false;
    cargaCompleta = false;
}
