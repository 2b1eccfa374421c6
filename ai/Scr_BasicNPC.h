#pragma once
// The wave NPC. For now it holds its team, its health and the damage, status-effect and bullet-contact
// entry points every weapon uses on it, the aggro a hit starts, and its death with the kill report.
#include <string>

#include "data/IAtacable.h"
#include "data/ITeamMember.h"
#include "data/Scrb_NpcStats.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/io/definition_assets.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
struct Collision;
}  // namespace engine

class Scr_PlayerStats;

class Scr_BasicNPC : public engine::Component, public ITeamMember, public IAtacable {
public:
    HUERTO_COMPONENT(Scr_BasicNPC)

    NPC_Class npcClass = NPC_Class::Plant;
    float aggroDuration = 5;
    float moveSpeed = 3.5f;
    int coinsReward = 10;
    // The NPC's own copy once the spawner has varied it; the shared asset is never changed.
    engine::DefinitionRef<Scrb_NpcStats> npcStatsData;

    int currentHealth = 0;
    float aggroTimer = 0;
    bool isAggro = false;
    bool isAttacking = false;
    bool isDead = false;
    bool isFrozen = false;
    float baseMoveSpeed = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> currentTarget;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<Scr_PlayerStats> playerStats;
    engine::RoutineHandle freezeCoroutine;
    engine::RoutineHandle slowCoroutine;
    engine::RoutineHandle quemaduraCoroutine;

    // Raised once at death, then cleared.
    engine::Event<> OnDeath;

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    NPC_Class EnemyClass() const { return EnemyTeamOf(npcClass); }
    NPC_Class GetTeamClass() const override { return npcClass; }

    // False when already dead; true when this hit killed.
    bool TakeDamage(int damage, bool cuentaParaMonedas);
    void Freeze(float duration) override;
    void Ralentizar(float factor, float duracion) override;
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;
    // A bullet touched this NPC (its contact, or the bullet's own sweep): nothing before it is armed;
    // base damage from another team (once per bullet) and aggro; the bullet is spent in any case.
    void RecibirImpactoDeBala(IProyectil& bala) override;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::NpcBasico; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDead; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override {
        return TakeDamage(daño, fuente.cuentaParaMonedas);
    }

    // Locks on the enemy player, or renews a running aggro.
    void IniciarAggro();
    engine::Routine RutinaCongelar(float duration);
    engine::Routine RutinaRalentizar(float factor, float duracion);

private:
    void BuscarJugadorEnemigo();
    void Die(bool darMonedas, float customDelay);
    engine::Routine RutinaQuemadura(int dañoPorTick, float intervalo, float duracion);
};
