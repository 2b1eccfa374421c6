#include "ai/NpcComun.h"

#include "combat/Scr_PlayerStats.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

namespace npc_comun {

bool DañoDeBala(IAtacable& npc, IProyectil& bala) {
    if (bala.LadoDelDueño() == npc.GetTeamClass()) return false;
    if (bala.ReclamarDañoBase() && npc.RecibirAtaque(bala.DañoBase(), {OrigenDeDaño::Bala, true, {}}))
        bala.AlMatarObjetivo(npc.ObtenerTransform()->position());
    return true;
}

void DetenerAgente(engine::NavMeshAgent* agent) {
    if (!agent || !agent->isActiveAndEnabled()) return;
    agent->isStopped = true;
    agent->setVelocity(glm::vec3(0.0f));
}

Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido) {
    for (Scr_PlayerStats* p : engine::findAll<Scr_PlayerStats>())
        if (p->playerClass == clase && &p->gameObject() != excluido) return p;
    return nullptr;
}

}  // namespace npc_comun
