/*
 * Runs a small state machine of aggro, blindness and normal sight, then either chases the target
 * or patrols. The timers are settled first in each update, since they decide whether a player
 * search may run and whether the target still counts. A bullet contact or ProcessHit starts aggro,
 * which chases at any distance; when it runs out the target is dropped and searching stops for the
 * blind phase.
 */
#include "ai/Scr_Enemy.h"

#include <glm/geometric.hpp>
#include <limits>

#include "ai/NpcComun.h"
#include "combat/Health.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace {
constexpr float kIntervaloBusqueda = 0.5f;
constexpr float kLlegada = 0.5f;
}  // namespace

void Scr_Enemy::start() {
    agent = getComponent<engine::NavMeshAgent>();
    healthSystem = getComponent<Health>();
    // The timer starts full so that the first patrol step picks a point at once.
    patrolTimer = waitTime;
    // Only a look for the warning: the first search comes with the search timer, so the first frame
    // still picks a patrol point.
    sinJugador_ = !engine::Engine::get().findWithTag("Player");
    if (sinJugador_)
        engine::Log::warning("[Scr_Enemy] No hay ningún objeto con la etiqueta \"Player\": se queda quieto.");
}

void Scr_Enemy::update() {
    const float dt = engine::Time::deltaTime();
    if (isAggro) {
        aggroTimer -= dt;
        if (aggroTimer <= 0) {
            target = nullptr;
            isAggro = false;
            isBlind = true;
            cooldownTimer = visionCooldown;
        }
    }
    if (isBlind) {
        cooldownTimer -= dt;
        if (cooldownTimer <= 0) isBlind = false;
    }
    if (!isAggro && !isBlind) {
        searchTimer += dt;
        if (searchTimer >= kIntervaloBusqueda) {
            BuscarJugador();
            searchTimer = 0;
        }
    }
    if (const engine::Transform* t = target.get()) {
        const float d = glm::distance(transform().position(), t->position());
        // The contact hit is tested apart from the chase, so an enemy with followToTarget off
        // still hurts a player who comes close.
        if (d <= attackRadius) GolpeDeContacto();
        if (isAggro || (d <= detectionRadius && followToTarget && !isBlind)) {
            if (engine::NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled())
                a->setDestination(t->position());
            // A full timer makes Patrullar choose a fresh point on the first frame after the chase
            // ends.
            patrolTimer = waitTime;
            return;
        }
    }
    Patrullar(dt);
}

void Scr_Enemy::Patrullar(float dt) {
    if (sinJugador_) return;
    engine::NavMeshAgent* a = agent.get();
    if (!a || !a->isActiveAndEnabled()) return;
    patrolTimer += dt;
    // A new point is chosen on arrival or when waitTime runs out, so an unreachable point cannot
    // hold the enemy for good. A path still pending does not count as arrival.
    if (patrolTimer < waitTime && (a->pathPending() || a->remainingDistance() >= kLlegada)) return;
    a->setDestination(npc_comun::PuntoDePatrulla(transform().position(), patrolRadius));
    patrolTimer = 0;
}

void Scr_Enemy::GolpeDeContacto() {
    const float ahora = engine::Time::time();
    // With a cooldown of 1, a hit at 10.0 s blocks the next until 11.0 s.
    if (ahora < lastDamageTime + damageCooldown) return;
    const engine::Transform* t = target.get();
    Health* salud = t ? t->gameObject().getComponent<Health>() : nullptr;
    // A target without health takes nothing, and the cooldown does not restart.
    if (!salud) return;
    salud->TakeDamage(contactDamage);
    lastDamageTime = ahora;
    engine::Log::info("¡Enemigo atacó por proximidad!");
}

void Scr_Enemy::BuscarJugador() {
    const glm::vec3 pos = transform().position();
    engine::Transform* mejor = nullptr;
    float mejorD = std::numeric_limits<float>::max();
    const std::vector<engine::GameObject*> jugadores = engine::Engine::get().findAllWithTag("Player");
    for (engine::GameObject* o : jugadores) {
        const float d = glm::distance(pos, o->transform().position());
        if (d < mejorD) {
            mejorD = d;
            mejor = &o->transform();
        }
    }
    // With no player found this clears the old target, and the flag below then halts patrolling
    // until a later search finds one.
    target = mejor;
    sinJugador_ = jugadores.empty();
}

// Another hit during aggro restarts the full duration, and a hit during the blind phase ends it at
// once. The search runs here directly instead of waiting for the search timer.
void Scr_Enemy::IniciarAggro() {
    isAggro = true;
    aggroTimer = aggroDuration;
    isBlind = false;
    BuscarJugador();
}

void Scr_Enemy::ProcessHit(float damage) {
    if (Health* h = healthSystem.get()) h->TakeDamage(damage);
    IniciarAggro();
}

void Scr_Enemy::ContactoCon(const engine::GameObject* otro) {
    if (otro && otro->compareTag("Bullet")) IniciarAggro();
}

void Scr_Enemy::onCollisionEnter(const engine::Collision& collision) { ContactoCon(collision.gameObject()); }

void Scr_Enemy::onTriggerEnter(engine::Collider& other) { ContactoCon(&other.gameObject()); }
