#include "ai/Scr_BasicNPC.h"

#include <algorithm>

#include "ai/NpcComun.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "data/PagoDeMonedas.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

namespace {
constexpr float kRetiradaSinAnimacion = 2.0f;

}  // namespace

void Scr_BasicNPC::start() {
    agent = getComponent<engine::NavMeshAgent>();
    animator = getComponentInChildren<engine::Animator>();
    if (engine::NavMeshAgent* a = agent.get()) {
        a->speed = moveSpeed;
        baseMoveSpeed = a->speed;
    }
    BuscarJugadorEnemigo();
}

void Scr_BasicNPC::BuscarJugadorEnemigo() {
    Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass());
    playerStats = p;
    playerTransform = p ? &p->transform() : nullptr;
}

void Scr_BasicNPC::onCollisionEnter(const engine::Collision& collision) {
    if (engine::GameObject* otro = collision.gameObject())
        if (IProyectil* bala = IProyectil::DeContacto(*otro)) RecibirImpactoDeBala(*bala);
}

void Scr_BasicNPC::onTriggerEnter(engine::Collider& other) {
    if (IProyectil* bala = IProyectil::DeContacto(other.gameObject())) RecibirImpactoDeBala(*bala);
}

void Scr_BasicNPC::RecibirImpactoDeBala(IProyectil& bala) {
    if (!bala.PuedeGolpear()) return;
    if (npc_comun::DañoDeBala(*this, bala)) IniciarAggro();
    bala.Consumir();
}

void Scr_BasicNPC::IniciarAggro() { npc_comun::IniciarAggro(*this); }

bool Scr_BasicNPC::TakeDamage(int damage, bool cuentaParaMonedas) {
    if (isDead) return false;
    currentHealth = std::max(0, currentHealth - damage);
    if (currentHealth <= 0) {
        Die(cuentaParaMonedas, -1);
        return true;
    }
    if (engine::Animator* anim = animator.get()) anim->setTrigger("Impacto");
    return false;
}

void Scr_BasicNPC::Freeze(float duration) {
    npc_comun::Freeze(*this, &Scr_BasicNPC::baseMoveSpeed, duration);
}

engine::Routine Scr_BasicNPC::RutinaCongelar(float duration) {
    return npc_comun::RutinaCongelar(*this, duration);
}

void Scr_BasicNPC::Ralentizar(float factor, float duracion) {
    npc_comun::Ralentizar(*this, factor, duracion);
}

engine::Routine Scr_BasicNPC::RutinaRalentizar(float factor, float duracion) {
    return npc_comun::RutinaRalentizar(*this, &Scr_BasicNPC::baseMoveSpeed, factor, duracion);
}

void Scr_BasicNPC::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    if (isDead) return;
    stopRoutine(quemaduraCoroutine);
    quemaduraCoroutine = startRoutine(RutinaQuemadura(dañoPorTick, intervalo, duracion));
}

engine::Routine Scr_BasicNPC::RutinaQuemadura(int dañoPorTick, float intervalo, float duracion) {
    // Ticks are counted, not summed, so a duration that is a whole number of intervals gives exactly that
    // many ticks.
    for (int tick = 0; static_cast<float>(tick) * intervalo < duracion; ++tick) {
        co_await engine::wait::seconds(intervalo);
        if (isDead) co_return;
        TakeDamage(dañoPorTick, true);
        EventosDeCombate::OnDañoInfligido.raise(dañoPorTick);
    }
}

void Scr_BasicNPC::Die(bool darMonedas, float customDelay) {
    if (isDead) return;
    isDead = true;
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    if (Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass())) p->OnKill();
    if (darMonedas) PagoDeMonedas::Pagar(coinsReward);
    OnDeath.raise();
    OnDeath.clear();
    cancelInvoke();
    npc_comun::DetenerAgente(agent.get());
    if (engine::Animator* anim = animator.get()) anim->setBool("isWalking", false);
    engine::destroy(gameObject(), customDelay >= 0 ? customDelay : kRetiradaSinAnimacion);
    EventosDeCombate::OnNpcMuerto.raise();
}
