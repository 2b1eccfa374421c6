// The NPC brain's fighting: the hybrid weapon's mode, the attack, the random abilities, damage and heal,
// the status effects, hyper mode, the control lock, and death.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "ai/NpcComun.h"
#include "ai/Scr_NpcBrain.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_WeaponController.h"
#include "data/EventosDeCombate.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

namespace {
// The shortest pause between two attacks, whatever the weapon's rate.
constexpr float kEsperaMinima = 0.05f;
}  // namespace

void Scr_NpcBrain::ActualizarModoAtaque() {
    Scr_WeaponController* w = weaponController.get();
    if (!esHibridaMeleeWeapon || !w) return;
    if (modoAtaque == ModoAtaqueNPC::Distancia) {
        w->SetPerfilNPC(perfilWeaponIdx);
        if (!w->TieneMunicionDisponible(perfilWeaponIdx)) {
            modoAtaque = ModoAtaqueNPC::Melee;
            w->SetPerfilNPC(perfilMeleeIdx);
        }
        return;
    }
    w->SetPerfilNPC(perfilMeleeIdx);
    // Back to range only once the target is out of the melee box: one in reach is finished off first.
    const engine::Transform* objetivo = currentTarget.get();
    const bool lejos = !objetivo || glm::distance(transform().position(), objetivo->position()) >
                                        w->RangoMeleeDePerfil(perfilMeleeIdx);
    if (w->TieneMunicionDisponible(perfilWeaponIdx) && lejos) {
        modoAtaque = ModoAtaqueNPC::Distancia;
        w->SetPerfilNPC(perfilWeaponIdx);
    }
}

void Scr_NpcBrain::PasoDeAtaque() {
    if (isDead || isAttacking) return;
    engine::Transform* objetivo = currentTarget.get();
    if (!objetivo) return;
    if (glm::distance(transform().position(), objetivo->position()) <= CurrentAttackRange()) Atacar();
}

// The pause is a timed call rather than a routine: the brain attacks at its weapon's rate, and a timed
// call allocates nothing.
void Scr_NpcBrain::Atacar() {
    isAttacking = true;
    engine::Transform& objetivo = *currentTarget.get();
    npc_comun::GirarHacia(transform(), objetivo.position(), 1);
    if (esHibridaMeleeWeapon && modoAtaque == ModoAtaqueNPC::Melee)
        if (engine::Animator* anim = animator.get()) anim->setTrigger("AtacarMelee");
    float espera = 1;
    if (Scr_WeaponController* w = weaponController.get()) {
        if (engine::Transform* boca = w->objetoSpawn.get()) {
            const glm::vec3 dir = w->ObtenerPuntoDeImpacto(&objetivo) - boca->position();
            // A target inside the muzzle gives no direction: the muzzle keeps its own.
            if (glm::dot(dir, dir) > 1e-10f) boca->setRotation(engine::lookRotation(glm::normalize(dir)));
        }
        w->NpcDisparar();
        espera = w->FireRateActivo();
    }
    npc_comun::SonidoAlAzar(audioSource.get(), attackSounds, attackSoundVolume);
    // A rate that is no number would never end the pause.
    if (!(espera >= kEsperaMinima)) espera = std::isnan(espera) ? 1.0f : kEsperaMinima;
    invoke("FinAtaque", espera, [this] { isAttacking = false; });
}

void Scr_NpcBrain::PasoDeHabilidades(float dt) {
    Scr_Abilities* slots = abilitiesController.get();
    if (!slots) return;
    abilityCheckTimer += dt;
    if (abilityCheckTimer < abilityCheckInterval) return;
    abilityCheckTimer = 0;
    const float r = engine::Random::value();
    if (r > abilityUseChance) return;
    if (const int* slot = npc_comun::AlAzar(abilitySlotsDisponibles)) slots->UsarHabilidadIA(*slot);
}

// ---- damage and effects ----

bool Scr_NpcBrain::TakeDamage(int damage, bool cuentaParaMonedas) {
    if (isDead || damage < 0) return false;
    currentHealth = std::max(0, currentHealth - damage);
    if (currentHealth <= 0) {
        Die(cuentaParaMonedas);
        return true;
    }
    if (engine::Animator* anim = animator.get()) anim->setTrigger("RecibirDanio");
    return false;
}

void Scr_NpcBrain::Heal(int amount) {
    if (isDead || amount < 0) return;
    const long long sumado = static_cast<long long>(currentHealth) + amount;
    currentHealth = static_cast<int>(std::min<long long>(sumado, maxHealth));
}

void Scr_NpcBrain::Freeze(float duration) { npc_comun::Freeze(*this, &Scr_NpcBrain::baseSpeed, duration); }

void Scr_NpcBrain::Ralentizar(float factor, float duracion) {
    npc_comun::Ralentizar(*this, &Scr_NpcBrain::baseSpeed, factor, duracion);
}

// A brain's burn shows no damage numbers.
void Scr_NpcBrain::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    npc_comun::AplicarQuemadura(*this, dañoPorTick, intervalo, duracion, [] {});
}

void Scr_NpcBrain::AplicarModoHiper(float multiplicadorVelocidad, float duracion) {
    engine::NavMeshAgent* a = agent.get();
    if (isDead || !a || isFrozen || !std::isfinite(multiplicadorVelocidad)) return;
    stopRoutine(hiperCoroutine);
    a->speed = baseSpeed * multiplicadorVelocidad;
    hiperCoroutine = startRoutine(RutinaModoHiper(duracion));
}

engine::Routine Scr_NpcBrain::RutinaModoHiper(float duracion) {
    co_await engine::wait::seconds(duracion);
    if (engine::NavMeshAgent* a = agent.get()) a->speed = baseSpeed;
}

void Scr_NpcBrain::SetControlBloqueado(bool bloqueado) {
    controlBloqueado = bloqueado;
    if (!bloqueado) return;
    if (engine::NavMeshAgent* a = agent.get(); a && a->enabled()) {
        npc_comun::DetenerAgente(a);
        npc_comun::Caminando(animator.get(), false);
    }
}

// ---- death ----

void Scr_NpcBrain::Die(bool darMonedas) {
    if (isDead) return;
    isDead = true;
    stopAllRoutines();
    isAttacking = false;
    isFrozen = false;
    if (Scr_WeaponController* w = weaponController.get()) w->setEnabled(false);
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    npc_comun::AcreditarMuerte(EnemyClass(), darMonedas, coinsReward);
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
    npc_comun::SonidoAlAzar(audioSource.get(), deathSounds, deathSoundVolume);
    // Without an animator there is no death animation to wait for.
    engine::destroy(gameObject(), anim ? tiempoAntesDeDesaparecer : 0.0f);
}
