#include "ai/Scr_Plant.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {
constexpr float kRetiradaTrasMuerte = 1.76f;
}

void Scr_Plant::start() {
    if (data) currentHealth = data->health;
}

NPC_Class Scr_Plant::GetTeamClass() const { return data ? data->plantClass : NPC_Class::Plant; }

void Scr_Plant::TakeDamage(int damage) {
    if (isDead_) return;
    currentHealth = std::max(0, currentHealth - damage);
    if (currentHealth <= 0) Die();
}

bool Scr_Plant::RecibirAtaque(int daño, const FuenteDeDaño& fuente) {
    (void)fuente;
    const bool vivo = !isDead_;
    TakeDamage(daño);
    return vivo && isDead_;
}

void Scr_Plant::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    if (isDead_) return;
    stopRoutine(quemaduraCoroutine);
    quemaduraCoroutine = startRoutine(RutinaQuemadura(dañoPorTick, intervalo, duracion));
}

engine::Routine Scr_Plant::RutinaQuemadura(int dañoPorTick, float intervalo, float duracion) {
    for (int tick = 0; static_cast<float>(tick) * intervalo < duracion; ++tick) {
        co_await engine::wait::seconds(intervalo);
        if (isDead_) co_return;
        TakeDamage(dañoPorTick);
    }
}

void Scr_Plant::Die() {
    if (isDead_) return;
    isDead_ = true;
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    stopAllRoutines();
    isAttacking = false;
    if (engine::Animator* anim = animator.get()) anim->setTrigger("Death");
    OnPlantDeath.raise();
    engine::destroy(gameObject(), kRetiradaTrasMuerte);
}
