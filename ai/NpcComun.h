#pragma once
// What the basic NPC and the NPC brain do alike: take a bullet that touches them, stop their agent,
// and find the first player of the side they fight.
#include <glm/gtc/quaternion.hpp>

#include "combat/Scr_Bullet.h"
#include "data/NPC_Class.h"
#include "engine/core/engine.h"

class Scr_PlayerStats;

namespace engine {
class NavMeshAgent;
}

namespace npc_comun {

// The bullet a contact brings: the other object when tagged "Bullet", else the bullet above it.
Scr_Bullet* BalaDe(engine::GameObject& otro);
void DetenerAgente(engine::NavMeshAgent* agent);
// First player of that side in the scene, skipping `excluido` (a brain never targets its own object).
Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido = nullptr);

// A bullet of the other side deals its base damage once (the sweep may have claimed it already) and
// starts the aggro; any bullet that touches the NPC is spent.
template <class Npc>
void RecibirImpactoDeBala(Npc& npc, Scr_Bullet& bala) {
    if (!bala.PuedeGolpear()) return;
    if (bala.ownerClass != npc.npcClass) {
        if (bala.ReclamarDañoBase()) {
            const bool murio = npc.TakeDamage(bala.damage, true);
            if (murio && bala.esBalaCempasuchil)
                if (engine::GameObject* vfx = bala.vfxMuerteEnemigoCempasuchil.get())
                    engine::instantiate(*vfx, npc.transform().position(), glm::quat(1, 0, 0, 0));
        }
        npc.IniciarAggro();
    }
    engine::destroy(bala.gameObject());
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

}  // namespace npc_comun
