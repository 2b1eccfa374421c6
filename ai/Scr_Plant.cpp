/*
 * Runs a planted defender: each frame update picks a behaviour by the definition's kind, looks for
 * Zombie targets with a physics overlap, and starts a coroutine for the attack. The isAttacking
 * flag is raised by that coroutine and lowered after its cooldown, so it both prevents overlapping
 * attacks and sets their rate. Healing and burns run as separate coroutines beside it. All the
 * searches share one overlap buffer, whose contents last only until the next search. Die ends
 * everything: it leaves the target registry, disables the colliders, stops the coroutines and
 * removes the object after a delay.
 */
#include "ai/Scr_Plant.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <span>

#include "ai/RegistrosNpc.h"
#include "combat/DisparoDeArma.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

namespace {
// Seconds the dead plant stays in the scene, which leaves time for its death trigger and sound.
constexpr float kRetiradaTrasMuerte = 1.76f;
constexpr std::size_t kSuperpuestosIniciales = 32;

// A plant's enemy is the Zombie side, whatever its own definition says: a Zombie player on the object
// itself, else a Zombie basic NPC on it.
IAtacable* EnemigoEnObjeto(const engine::GameObject& o) {
    // The order matters: if both are on the object, the player is the one returned.
    for (TipoAtacable tipo : {TipoAtacable::Jugador, TipoAtacable::NpcBasico})
        if (IAtacable* a = AtacableEnObjeto(o, tipo); a && a->GetTeamClass() == NPC_Class::Zombie) return a;
    return nullptr;
}

// Ignores height so the plant never tilts. Within 0.1 units horizontally (0.01 squared) the
// direction is too unsteady to use, and the given rotation is kept.
glm::quat MirarEnHorizontal(const glm::vec3& desde, const glm::vec3& hacia, const glm::quat& siNo) {
    glm::vec3 d = hacia - desde;
    d.y = 0;
    return glm::dot(d, d) > 0.01f ? engine::lookRotation(d) : siNo;
}
}  // namespace

// A dead plant stays in the scene for a while, and enabling it again must not put it back among
// the targets.
void Scr_Plant::onEnable() {
    if (!isDead_) RegistrosNpc::RegisterPot(*this);
}

// Die unregisters too, so this can run a second time for the same plant.
void Scr_Plant::onDisable() { RegistrosNpc::UnregisterPot(*this); }

// The healing loop is started once, here, so the definition must already be assigned. Other kinds
// get their routines from update.
void Scr_Plant::start() {
    if (data) currentHealth = data->health;
    spawnPoint = transform().find("ShootPoint");
    targetRotation = transform().rotation();
    if (data && data->plantType == PlantType::Healer) startRoutine(RutinaCurar());
}

NPC_Class Scr_Plant::GetTeamClass() const { return data ? data->plantClass : NPC_Class::Plant; }

// A bomb or freezer stops turning during its attack but a fighter keeps tracking. A mine never
// turns, and a sleeping bomb does nothing more.
void Scr_Plant::update() {
    if (isDead_ || isSleeping || !data) return;
    const float dt = engine::Time::deltaTime();
    switch (data->plantType) {
        case PlantType::Attacker:
        case PlantType::Melee:
        case PlantType::AutoAttacker:
            Vigilar(true, dt);
            break;
        case PlantType::Healer:
            Vigilar(false, dt);
            break;
        case PlantType::Bomb:
        case PlantType::Freezer:
            if (!isAttacking) Vigilar(false, dt);
            DisparoDeProximidad();
            break;
        case PlantType::Mine:
            DisparoDeProximidad();
            break;
    }
}

// ---- watching ----

int Scr_Plant::Superpuestos(float radio) {
    // Returns how many leading entries are valid; those after them are left over from earlier
    // searches. With 32 slots, 32 hits could mean 32 or more, so the buffer grows to 64 and the
    // search repeats. It keeps its size afterwards.
    if (superpuestos_.empty()) superpuestos_.resize(kSuperpuestosIniciales);
    const glm::vec3 centro = transform().position();
    for (;;) {
        const int n =
            engine::Physics::overlapSphereNonAlloc(centro, radio, superpuestos_, engine::Physics::kAllLayers);
        // A full buffer may have left the nearest out: grow and ask again.
        if (static_cast<std::size_t>(n) < superpuestos_.size()) return n;
        superpuestos_.resize(superpuestos_.size() * 2);
    }
}

// The callback must not start another search on this plant, since that would overwrite the entries
// still to be visited.
template <class Fn>
void Scr_Plant::ParaCadaEnemigoEn(float radio, Fn&& fn) {
    const int n = Superpuestos(radio);
    for (int i = 0; i < n; ++i)
        if (IAtacable* a = EnemigoEnObjeto(superpuestos_[static_cast<std::size_t>(i)]->gameObject())) fn(*a);
}

// The overlap tests colliders but the ranking uses object positions. A wide enemy whose origin is
// 2.5 away can therefore be returned for a radius of 2 if its collider reaches in.
engine::Transform* Scr_Plant::GetClosestEnemy(float radio) {
    const glm::vec3 pos = transform().position();
    engine::Transform* mejor = nullptr;
    float mejorD = 0;
    const int n = Superpuestos(radio);
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = superpuestos_[static_cast<std::size_t>(i)]->gameObject();
        if (!EnemigoEnObjeto(o)) continue;
        const float d = glm::distance(pos, o.transform().position());
        if (!mejor || d < mejorD) {
            mejor = &o.transform();
            mejorD = d;
        }
    }
    return mejor;
}

// Needs data, which update has checked before any caller gets here. The final 0 covers a value
// outside the enum.
float Scr_Plant::RangoDeAtaque() const {
    switch (data->plantType) {
        case PlantType::Attacker:
        case PlantType::AutoAttacker:
            return data->attackRange;
        case PlantType::Melee:
            return data->meleeRange;
        case PlantType::Bomb:
            return data->explosionRange;
        case PlantType::Mine:
            return data->mineRange;
        case PlantType::Freezer:
            return data->freezeRange;
        case PlantType::Healer:
            return data->healRange;
    }
    return 0;
}

// The attack makes its own search with its own radius, but only once something is inside
// detectionRange. With detection 12 and attack range 15, an enemy at 14 is shot at only while
// another stands within 12. The attack doesn't wait for the turn to finish.
void Scr_Plant::Vigilar(bool pelear, float dt) {
    if (engine::Transform* enemigo = GetClosestEnemy(detectionRange)) {
        targetRotation = MirarEnHorizontal(transform().position(), enemigo->position(), targetRotation);
        idleTimer = 0;
        if (pelear && !isAttacking)
            if (engine::Transform* objetivo = GetClosestEnemy(RangoDeAtaque()))
                startRoutine(RutinaAtaque(objetivo));
    } else {
        MiradaOciosa(dt);
    }
    // Covers a share of the remaining angle, so the turn slows as it nears the end: at speed 6 and
    // 60 frames per second, about a tenth per frame.
    transform().setRotation(engine::slerp(transform().rotation(), targetRotation, rotationSpeed * dt));
}

// The new heading is an offset from the present yaw: at 90 degrees with a limit of 70 it falls
// between 20 and 160. Seeing an enemy resets the timer, so a full interval passes before the first
// idle look.
void Scr_Plant::MiradaOciosa(float dt) {
    idleTimer += dt;
    if (idleTimer < idleLookInterval) return;
    idleTimer = 0;
    const float yaw = engine::quatToEuler(transform().rotation()).y;
    targetRotation = engine::eulerToQuat({0, yaw + engine::Random::range(-idleLookAngle, idleLookAngle), 0});
}

// The flag is tested first, which also spares the overlap search while an attack is running.
void Scr_Plant::DisparoDeProximidad() {
    if (isAttacking || !GetClosestEnemy(RangoDeAtaque())) return;
    switch (data->plantType) {
        case PlantType::Bomb:
            startRoutine(RutinaBomba());
            break;
        case PlantType::Mine:
            startRoutine(RutinaMina());
            break;
        case PlantType::Freezer:
            startRoutine(RutinaCongelar());
            break;
        default:
            break;
    }
}

// ---- attacks ----

void Scr_Plant::Disparo(const char* trigger) {
    if (engine::Animator* anim = animator.get()) anim->setTrigger(trigger);
}

// The flight time is taken to where the target stands now, without refining it for the lead. At 10
// units and bullet speed 20 it is 0.5 s, so an NPC walking at 3 is led by 1.5. A speed of 0 or
// less gives no lead.
glm::vec3 Scr_Plant::PredictTargetPosition(const engine::Transform& objetivo) const {
    // A basic NPC's velocity is its agent's; a player is aimed at where it stands.
    const engine::GameObject& o = objetivo.gameObject();
    const engine::NavMeshAgent* agente =
        AtacableEnObjeto(o, TipoAtacable::NpcBasico) ? o.getComponent<engine::NavMeshAgent>() : nullptr;
    const glm::vec3 v = agente ? agente->velocity() : glm::vec3(0.0f);
    const engine::Transform* boca = spawnPoint.get();
    const glm::vec3 origen = boca ? boca->position() : transform().position();
    const float velocidad = data ? data->bulletSpeed : 0.0f;
    const float t = velocidad > 0 ? glm::distance(origen, objetivo.position()) / velocidad : 0.0f;
    return objetivo.position() + v * t + glm::vec3(0, aimHeightOffset, 0);
}

// A null target is allowed: it may vanish in the middle of a burst, and the remaining shots then
// go straight ahead.
void Scr_Plant::Disparar(const engine::Transform* objetivo) {
    const engine::Transform* boca = spawnPoint.get();
    if (!boca) return;
    glm::vec3 direccion(0.0f);
    if (objetivo)
        direccion = DisparoDeArma::DireccionHacia(boca->position(), PredictTargetPosition(*objetivo));
    // An aim point on the muzzle itself gives no direction: the plant shoots where it faces.
    if (direccion == glm::vec3(0.0f)) direccion = transform().forward();
    DispararBala(direccion);
}

// Reads the muzzle without a check, so it must be called through Disparar, which returns early
// when there is none. Without a bullet prefab the attack sound still plays.
void Scr_Plant::DispararBala(const glm::vec3& direccion) {
    const glm::vec3 origen = spawnPoint->position();
    if (const engine::GameObject* plantilla = data->bulletPrefab.get()) {
        engine::GameObject& bala = DisparoDeArma::LanzarBala(*plantilla, origen, direccion, data->bulletSpeed,
                                                             DisparoDeArma::kVidaBala);
        if (Scr_Bullet* b = bala.getComponent<Scr_Bullet>()) {
            b->damage = data->damage;
            // Fixed to the Plant side rather than read from plantClass, in line with
            // EnemigoEnObjeto, which fixes the enemy side.
            b->ownerClass = NPC_Class::Plant;
            // A bullet of the Plant side is spent on a friendly plant: never on the one that fired it.
            b->collidersAIgnorar = DisparoDeArma::CollidersPropios(gameObject());
        }
    }
    data->PlayRandomClip(data->attackSounds, origen);
}

void Scr_Plant::Golpear(engine::Transform& objetivo) {
    const FuenteDeDaño fuente{OrigenDeDaño::Melee, true, &gameObject()};
    const engine::GameObject& o = objetivo.gameObject();
    // Both a Zombie player and a Zombie NPC on the one object take the hit.
    for (TipoAtacable tipo : {TipoAtacable::Jugador, TipoAtacable::NpcBasico})
        if (IAtacable* a = AtacableEnObjeto(o, tipo); a && a->GetTeamClass() == NPC_Class::Zombie)
            a->RecibirAtaque(data->meleeDamage, fuente);
}

// The target is held as a Ref and looked up again for each use, because it can be destroyed while
// the routine waits.
engine::Routine Scr_Plant::RutinaAtaque(engine::Ref<engine::Transform> objetivo) {
    isAttacking = true;
    Disparo("isAttacking");
    // Held for the whole attack: a pot may hand the plant another definition meanwhile.
    const std::shared_ptr<const Scrb_PlantData> def = data;
    switch (def->plantType) {
        case PlantType::Attacker:
            if (!spawnPoint)
                engine::Log::error("ShootPoint no encontrado");
            else
                Disparar(objetivo.get());
            co_await engine::wait::seconds(def->fireRate);
            break;
        case PlantType::AutoAttacker:
            if (!spawnPoint) {
                engine::Log::error("ShootPoint no encontrado");
                // Leaving early skips the reset at the end, so the flag must be lowered here or
                // the plant would never attack again.
                isAttacking = false;
                co_return;
            }
            // Every shot is followed by a wait, the last one included. Three shots at 0.2 s with a
            // cooldown of 2 leave at 0, 0.2 and 0.4, and the plant is free again at 2.6. The body
            // snaps to the target before each shot instead of easing toward it.
            for (int i = 0; i < def->burstCount; ++i) {
                if (const engine::Transform* t = objetivo.get())
                    transform().setRotation(
                        MirarEnHorizontal(transform().position(), t->position(), transform().rotation()));
                Disparar(objetivo.get());
                co_await engine::wait::seconds(def->burstFireRate);
            }
            co_await engine::wait::seconds(def->burstCooldown);
            break;
        case PlantType::Melee:
            if (engine::Transform* t = objetivo.get()) Golpear(*t);
            def->PlayRandomClip(def->attackSounds, transform().position());
            co_await engine::wait::seconds(def->meleeCooldown);
            break;
        default:
            break;
    }
    isAttacking = false;
}

// The damage lands at once and only the sleep is delayed. During the delay isAttacking blocks a
// second blast; afterwards isSleeping does, and this class doesn't clear it. A sleeping bomb can
// still be damaged and killed.
engine::Routine Scr_Plant::RutinaBomba() {
    isAttacking = true;
    Disparo("Explotar");
    const std::shared_ptr<const Scrb_PlantData> def = data;
    const glm::vec3 pos = transform().position();
    const FuenteDeDaño fuente{OrigenDeDaño::Explosion, true, &gameObject()};
    ParaCadaEnemigoEn(def->explosionRange,
                      [&](IAtacable& a) { a.RecibirAtaque(def->explosionDamage, fuente); });
    if (const engine::GameObject* vfx = def->explosionVFXPrefab.get())
        engine::instantiate(*vfx, pos, glm::quat(1, 0, 0, 0));
    def->PlayRandomClip(def->explosionSounds, pos);
    co_await engine::wait::seconds(def->explosionToSleepDelay);
    isAttacking = false;
    isSleeping = true;
    Disparo("Dormir");
}

engine::Routine Scr_Plant::RutinaMina() {
    isAttacking = true;
    Disparo("Explotar");
    const std::shared_ptr<const Scrb_PlantData> def = data;
    const glm::vec3 pos = transform().position();
    const FuenteDeDaño fuente{OrigenDeDaño::Explosion, true, &gameObject()};
    ParaCadaEnemigoEn(def->mineRange, [&](IAtacable& a) { a.RecibirAtaque(def->mineDamage, fuente); });
    if (const engine::GameObject* vfx = def->mineVFXPrefab.get())
        engine::instantiate(*vfx, pos, glm::quat(1, 0, 0, 0));
    def->PlayRandomClip(def->mineSounds, pos);
    def->PlayRandomClip(def->explodeSounds, pos);
    // Must stay last, since Die stops all of the plant's routines, this one among them.
    Die();
    co_return;
}

// Unlike the bomb, the freezer recovers: with a cooldown of 8 it goes off about every 8 seconds
// for as long as an enemy stays near.
engine::Routine Scr_Plant::RutinaCongelar() {
    isAttacking = true;
    Disparo("isAttacking");
    const std::shared_ptr<const Scrb_PlantData> def = data;
    const glm::vec3 pos = transform().position();
    ParaCadaEnemigoEn(def->freezeRange, [&](IAtacable& a) { a.Freeze(def->freezeDuration); });
    if (const engine::GameObject* vfx = def->freezeVFXPrefab.get())
        engine::instantiate(*vfx, pos, glm::quat(1, 0, 0, 0));
    def->PlayRandomClip(def->freezeSounds, pos);
    co_await engine::wait::seconds(def->freezeCooldown);
    isAttacking = false;
}

engine::Routine Scr_Plant::RutinaCurar() {
    for (;;) {
        // Waiting first puts the first heal one interval after the start. The definition is read
        // again on each round, so a replacement takes effect here, whereas an attack keeps the one
        // it began with.
        co_await engine::wait::seconds(data->healInterval);
        // Searches directly because ParaCadaEnemigoEn passes on only Zombies. Healing is applied
        // per collider, so a body with two of them in range is healed twice.
        const int n = Superpuestos(data->healRange);
        for (int i = 0; i < n; ++i) {
            const engine::GameObject& o = superpuestos_[static_cast<std::size_t>(i)]->gameObject();
            Scr_PlayerStats* p = o.getComponent<Scr_PlayerStats>();
            if (p && p->playerClass == NPC_Class::Plant) {
                // Never above the maximum, and nothing at full health.
                const int maximo = p->playerStatsData ? p->playerStatsData->maxHealthPlayer : 0;
                // At 90 of 100 with a heal of 20 the player gets 10. Without stats data the
                // maximum is 0, so a player with health left gets nothing.
                if (p->healthPlayer < maximo)
                    p->HealthPlayer(std::min(data->healAmount, maximo - p->healthPlayer));
            } else if (IAtacable* npc = AtacableEnObjeto(o, TipoAtacable::NpcBasico);
                       npc && npc->GetTeamClass() == NPC_Class::Plant) {
                // The full amount is passed on, with no cap applied here.
                npc->Curar(data->healAmount);
            }
        }
    }
}

// ---- damage and death ----

void Scr_Plant::TakeDamage(int damage) {
    if (isDead_ || damage < 0) return;
    currentHealth = std::max(0, currentHealth - damage);
    if (currentHealth <= 0) Die();
}

bool Scr_Plant::RecibirAtaque(int daño, const FuenteDeDaño& fuente) {
    (void)fuente;
    // Noted before the damage so that only the killing hit returns true; a hit on a plant already
    // dead returns false.
    const bool vivo = !isDead_;
    TakeDamage(daño);
    return vivo && isDead_;
}

void Scr_Plant::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    // A burn that never advances would tick forever in one frame's worth of time.
    if (isDead_ || !(intervalo > 0)) return;
    stopRoutine(quemaduraCoroutine);
    quemaduraCoroutine = startRoutine(RutinaQuemadura(dañoPorTick, intervalo, duracion));
}

// Ticks are counted by their start, so the last can land after the duration. With interval 1, a
// duration of 3 gives damage at 1, 2 and 3 seconds, and so does 2.5.
engine::Routine Scr_Plant::RutinaQuemadura(int dañoPorTick, float intervalo, float duracion) {
    for (int tick = 0; static_cast<float>(tick) * intervalo < duracion; ++tick) {
        co_await engine::wait::seconds(intervalo);
        if (isDead_) co_return;
        TakeDamage(dañoPorTick);
    }
}

// The flag is set first so that a call made again from here, such as by a death listener, returns
// at once. Colliders on inactive children are disabled too. Listeners run before the removal is
// scheduled, while the plant can still be read.
void Scr_Plant::Die() {
    if (isDead_) return;
    isDead_ = true;
    RegistrosNpc::UnregisterPot(*this);
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    stopAllRoutines();
    isAttacking = false;
    Disparo("Death");
    if (data) data->PlayRandomClip(data->plantDeathSounds, transform().position());
    OnPlantDeath.raise();
    engine::destroy(gameObject(), kRetiradaTrasMuerte);
}
