#pragma once
// What the basic NPC and the NPC brain do alike: take a bullet's base damage, stop their agent, find the
// first player of the side they fight, aggro and the status effects.
#include <algorithm>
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
// First player of that side in the scene, skipping `excluido` (a brain never targets its own object).
Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido = nullptr);

// A bullet of the other side deals its base damage once (the sweep may have claimed it already); true
// when it came from the other side, which starts the NPC's aggro before the bullet is spent.
bool DañoDeBala(IAtacable& npc, IProyectil& bala);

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
    if (engine::NavMeshAgent* a = npc.agent.get(); a && a->isActiveAndEnabled()) a->isStopped = false;
}

template <class Npc>
void Freeze(Npc& npc, float Npc::*baseSpeed, float duration) {
    if (npc.isDead) return;
    if (npc.slowCoroutine) {
        npc.stopRoutine(npc.slowCoroutine);
        if (engine::NavMeshAgent* a = npc.agent.get()) a->speed = npc.*baseSpeed;
    }
    npc.stopRoutine(npc.freezeCoroutine);
    npc.freezeCoroutine = npc.startRoutine(npc.RutinaCongelar(duration));
}

template <class Npc>
engine::Routine RutinaRalentizar(Npc& npc, float Npc::*baseSpeed, float factor, float duracion) {
    if (engine::NavMeshAgent* a = npc.agent.get())
        a->speed = npc.*baseSpeed * std::clamp(1.0f - factor, 0.0f, 1.0f);
    co_await engine::wait::seconds(duracion);
    if (engine::NavMeshAgent* a = npc.agent.get()) a->speed = npc.*baseSpeed;
}

template <class Npc>
void Ralentizar(Npc& npc, float factor, float duracion) {
    if (npc.isDead || !npc.agent || npc.isFrozen) return;
    npc.stopRoutine(npc.slowCoroutine);
    npc.slowCoroutine = npc.startRoutine(npc.RutinaRalentizar(factor, duracion));
}

}  // namespace npc_comun
