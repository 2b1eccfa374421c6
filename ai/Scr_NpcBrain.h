#pragma once
// The player-like NPC that fights with a weapon controller and ability slots. For now it holds its team,
// its health, the damage, status-effect and bullet-contact entry points, the aggro a hit starts, and its
// death with the kill report.
#include "data/IAtacable.h"
#include "data/ITeamMember.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
struct Collision;
}  // namespace engine

class Scr_PlayerStats;
class Scr_WeaponController;

class Scr_NpcBrain : public engine::Component, public ITeamMember, public IAtacable {
public:
    HUERTO_COMPONENT(Scr_NpcBrain)

    NPC_Class npcClass = NPC_Class::Plant;
    // Raised once at death, then cleared.
    engine::Event<> OnDeath;
    int maxHealth = 100;
    int coinsReward = 10;
    float tiempoAntesDeDesaparecer = 2;
    float aggroDuration = 5;

    int currentHealth = 0;
    float aggroTimer = 0;
    bool isAggro = false;
    bool isAttacking = false;
    bool isDead = false;
    bool isFrozen = false;
    float baseSpeed = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Scr_WeaponController> weaponController;
    engine::Ref<engine::Transform> currentTarget;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<Scr_PlayerStats> enemyPlayerStats;
    engine::RoutineHandle freezeCoroutine;
    engine::RoutineHandle slowCoroutine;
    engine::RoutineHandle quemaduraCoroutine;

    void awake() override;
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

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::NpcCerebro; }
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
    void Die(bool darMonedas);
    engine::Routine RutinaQuemadura(int dañoPorTick, float intervalo, float duracion);
};
