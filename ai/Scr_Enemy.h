#pragma once
// The stand-alone legacy enemy placed by hand in a scene: patrols, chases the nearest "Player" in sight,
// hurts it on contact through its generic health, turns aggressive for a while when a bullet hits it and
// is blind for a moment after. No waves, registries, kill reports or rewards.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {
class Collider;
class NavMeshAgent;
struct Collision;
}  // namespace engine

class Health;

class Scr_Enemy : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_Enemy)

    engine::Ref<engine::Transform> target;
    // Chase a target within detectionRadius.
    bool followToTarget = true;
    float detectionRadius = 10;
    float patrolRadius = 15;
    // Longest time on one patrol point (s).
    float waitTime = 3;
    engine::Ref<engine::NavMeshAgent> agent;
    float patrolTimer = 0;
    float searchTimer = 0;
    float aggroDuration = 5;
    // The blind phase after aggro (s).
    float visionCooldown = 1;
    float aggroTimer = 0;
    float cooldownTimer = 0;
    bool isAggro = false;
    bool isBlind = false;
    float attackRadius = 1.5f;
    float contactDamage = 10;
    // Least time between contact hits (s).
    float damageCooldown = 1;
    // Game time of the last contact hit.
    float lastDamageTime = 0;
    engine::Ref<Health> healthSystem;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    // Damages its own health, if any, and turns aggressive at the nearest player.
    void ProcessHit(float damage);

private:
    void IniciarAggro();
    void BuscarJugador();
    void GolpeDeContacto();
    void Patrullar(float dt);
    void ContactoCon(const engine::GameObject* otro);

    // The last look for players found none in the scene: nothing to patrol for, the enemy stands.
    bool sinJugador_ = false;
};
