#include "ai/Scr_NpcBrain.h"

#include <algorithm>

#include "ai/NpcComun.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "data/EventosDeCombate.h"
#include "data/PagoDeMonedas.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

void Scr_NpcBrain::awake() {
    agent = getComponent<engine::NavMeshAgent>();
    if (engine::NavMeshAgent* a = agent.get()) baseSpeed = a->speed;
    weaponController = getComponentInChildren<Scr_WeaponController>();
    animator = getComponentInChildren<engine::Animator>();
    currentHealth = maxHealth;
}

void Scr_NpcBrain::start() { BuscarJugadorEnemigo(); }

void Scr_NpcBrain::BuscarJugadorEnemigo() {
    Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass(), &gameObject());
    enemyPlayerStats = p;
    playerTransform = p ? &p->transform() : nullptr;
}

void Scr_NpcBrain::onCollisionEnter(const engine::Collision& collision) {
    npc_comun::ContactoDeBala(*this, collision.gameObject());
}

void Scr_NpcBrain::onTriggerEnter(engine::Collider& other) {
    npc_comun::ContactoDeBala(*this, &other.gameObject());
}

void Scr_NpcBrain::RecibirImpactoDeBala(IProyectil& bala) { npc_comun::ImpactoDeBala(*this, bala); }

void Scr_NpcBrain::IniciarAggro() { npc_comun::IniciarAggro(*this); }

bool Scr_NpcBrain::TakeDamage(int damage, bool cuentaParaMonedas) {
    if (isDead) return false;
    currentHealth = std::max(0, currentHealth - damage);
    if (currentHealth <= 0) {
        Die(cuentaParaMonedas);
        return true;
    }
    if (engine::Animator* anim = animator.get()) anim->setTrigger("RecibirDanio");
    return false;
}

void Scr_NpcBrain::Freeze(float duration) { npc_comun::Freeze(*this, &Scr_NpcBrain::baseSpeed, duration); }

engine::Routine Scr_NpcBrain::RutinaCongelar(float duration) {
    return npc_comun::RutinaCongelar(*this, duration);
}

void Scr_NpcBrain::Ralentizar(float factor, float duracion) {
    npc_comun::Ralentizar(*this, factor, duracion);
}

engine::Routine Scr_NpcBrain::RutinaRalentizar(float factor, float duracion) {
    return npc_comun::RutinaRalentizar(*this, &Scr_NpcBrain::baseSpeed, factor, duracion);
}

void Scr_NpcBrain::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    if (isDead) return;
    stopRoutine(quemaduraCoroutine);
    quemaduraCoroutine = startRoutine(RutinaQuemadura(dañoPorTick, intervalo, duracion));
}

engine::Routine Scr_NpcBrain::RutinaQuemadura(int dañoPorTick, float intervalo, float duracion) {
    for (int tick = 0; static_cast<float>(tick) * intervalo < duracion; ++tick) {
        co_await engine::wait::seconds(intervalo);
        if (isDead) co_return;
        TakeDamage(dañoPorTick, true);
    }
}

void Scr_NpcBrain::Die(bool darMonedas) {
    if (isDead) return;
    isDead = true;
    stopAllRoutines();
    isAttacking = false;
    isFrozen = false;
    if (Scr_WeaponController* w = weaponController.get()) w->setEnabled(false);
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    if (Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass())) p->OnKill();
    if (darMonedas) PagoDeMonedas::Pagar(coinsReward);
    cancelInvoke();
    if (engine::NavMeshAgent* a = agent.get()) {
        npc_comun::DetenerAgente(a);
        a->setEnabled(false);
    }
    engine::Animator* anim = animator.get();
    if (anim) {
        anim->setBool("isWalking", false);
        anim->setBool("Frozen", false);
        anim->setBool("IsDead", true);
    }
    EventosDeCombate::OnNpcMuerto.raise();
    OnDeath.raise();
    OnDeath.clear();
    // Without an animator there is no death animation to wait for.
    engine::destroy(gameObject(), anim ? tiempoAntesDeDesaparecer : 0.0f);
}
