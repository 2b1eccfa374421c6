#pragma once
// What the basic NPC and the NPC brain do alike: take a bullet's base damage, stop their agent, find the
// first player of the side they fight, find targets on an object, aggro and the status effects.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "data/IAtacable.h"
#include "data/IProyectil.h"
#include "data/NPC_Class.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"

class Scr_PlayerStats;

namespace npc_comun {

void DetenerAgente(engine::NavMeshAgent* agent);
// A random walkable point around `pos`: a point in the ball of that radius, moved to the nearest point of
// the navigation mesh within the radius; `pos` itself when there is none.
glm::vec3 PuntoDePatrulla(const glm::vec3& pos, float radio);
// First player of that side in the scene, skipping `excluido` (a brain never targets its own object).
Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido = nullptr);

// A bullet of the other side deals its base damage once (the sweep may have claimed it already); true
// when it came from the other side, which starts the NPC's aggro before the bullet is spent.
bool DañoDeBala(IAtacable& npc, IProyectil& bala);

// A contact that brings a bullet hands it to the NPC's bullet entry point.
template <class Npc>
void ContactoDeBala(Npc& npc, engine::GameObject* otro) {
    if (otro)
        if (IProyectil* bala = IProyectil::DeContacto(*otro)) npc.RecibirImpactoDeBala(*bala);
}

// Nothing before the bullet is armed; base damage from another team and aggro; spent in any case.
template <class Npc>
void ImpactoDeBala(Npc& npc, IProyectil& bala) {
    if (!bala.PuedeGolpear()) return;
    if (DañoDeBala(npc, bala)) npc.IniciarAggro();
    bala.Consumir();
}

// The first target of that kind on the object or its active children (depth first, sibling order),
// other than `excluido`.
IAtacable* AtacableEnHijos(const engine::GameObject& objeto, TipoAtacable tipo,
                           const IAtacable* excluido = nullptr);

// Speed effects end through the NPC's own record of what still runs when it keeps one; otherwise the
// agent goes back to the base speed.
template <class Npc>
void EmpezarLento(Npc& npc, float Npc::*baseSpeed, float factor) {
    const float f = std::clamp(1.0f - factor, 0.0f, 1.0f);
    if constexpr (requires { npc.EmpezarEfecto(Npc::Efecto::Lento, f); })
        npc.EmpezarEfecto(Npc::Efecto::Lento, f);
    else if (engine::NavMeshAgent* a = npc.agent.get())
        a->speed = npc.*baseSpeed * f;
}

template <class Npc>
void TerminarLento(Npc& npc, float Npc::*baseSpeed) {
    if constexpr (requires { npc.TerminarEfecto(Npc::Efecto::Lento); })
        npc.TerminarEfecto(Npc::Efecto::Lento);
    else if (engine::NavMeshAgent* a = npc.agent.get())
        a->speed = npc.*baseSpeed;
}

// A fresh aggro locks on the player; a running one only renews its timer.
template <class Npc>
void IniciarAggro(Npc& npc) {
    if (!npc.isAggro || !npc.currentTarget) {
        npc.isAggro = true;
        npc.currentTarget = npc.playerTransform;
    }
    npc.aggroTimer = npc.aggroDuration;
}

// Status effects follow one rule on both NPC kinds: one routine per kind, a new application restarts it,
// a freeze cancels a slow (restoring the speed) and a slow is refused while frozen. `baseSpeed` names the
// NPC's own record of its agent's unslowed speed.
template <class Npc>
engine::Routine RutinaCongelar(Npc& npc, float duration) {
    npc.isFrozen = true;
    DetenerAgente(npc.agent.get());
    if (engine::Animator* anim = npc.animator.get()) {
        anim->setBool("isWalking", false);
        anim->setBool("Frozen", true);
    }
    co_await engine::wait::seconds(duration);
    npc.isFrozen = false;
    if (engine::Animator* anim = npc.animator.get()) anim->setBool("Frozen", false);
    // A freeze that outlasts its NPC's life must not set the body walking again.
    if (npc.isDead) co_return;
    if (engine::NavMeshAgent* a = npc.agent.get(); a && a->isActiveAndEnabled()) a->isStopped = false;
}

template <class Npc>
void Freeze(Npc& npc, float Npc::*baseSpeed, float duration) {
    if (npc.isDead) return;
    if (npc.slowCoroutine) {
        npc.stopRoutine(npc.slowCoroutine);
        TerminarLento(npc, baseSpeed);
    }
    npc.stopRoutine(npc.freezeCoroutine);
    npc.freezeCoroutine = npc.startRoutine(npc.RutinaCongelar(duration));
}

template <class Npc>
engine::Routine RutinaRalentizar(Npc& npc, float Npc::*baseSpeed, float factor, float duracion) {
    EmpezarLento(npc, baseSpeed, factor);
    co_await engine::wait::seconds(duracion);
    TerminarLento(npc, baseSpeed);
}

template <class Npc>
void Ralentizar(Npc& npc, float factor, float duracion) {
    if (npc.isDead || !npc.agent || npc.isFrozen || !std::isfinite(factor)) return;
    npc.stopRoutine(npc.slowCoroutine);
    npc.slowCoroutine = npc.startRoutine(npc.RutinaRalentizar(factor, duracion));
}

}  // namespace npc_comun
