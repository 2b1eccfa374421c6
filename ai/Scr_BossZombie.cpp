/*
 * Copies health and speed from the definition at start, looks up the player once, and then sends
 * the nav agent to the player's current position on each update. Following needs isFollow, a
 * definition, a live player reference and an active agent; while one is lacking, no new
 * destination is set.
 */
#include "ai/Scr_BossZombie.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"

void Scr_BossZombie::start() {
    agent = getComponent<engine::NavMeshAgent>();
    if (engine::GameObject* p = engine::Engine::get().findWithTag("Player"))
        playerTransform = &p->transform();
    if (!playerTransform)
        engine::Log::warning(
            "[Scr_BossZombie] No hay ningún objeto con la etiqueta \"Player\": el jefe se queda quieto.");
    if (!bossData) {
        engine::Log::warning("[Scr_BossZombie] Sin definición de jefe: el jefe se queda quieto.");
        return;
    }
    health = bossData->health;
    velocity = bossData->velocity;
    if (engine::NavMeshAgent* a = agent.get()) a->speed = velocity;
}

void Scr_BossZombie::update() {
    if (!isFollow || !bossData) return;
    const engine::Transform* jugador = playerTransform.get();
    engine::NavMeshAgent* a = agent.get();
    if (jugador && a && a->isActiveAndEnabled()) a->setDestination(jugador->position());
}
