#include "ai/NpcComun.h"

#include "combat/Scr_PlayerStats.h"
#include "engine/nav/nav_mesh_agent.h"

namespace npc_comun {

Scr_Bullet* BalaDe(engine::GameObject& otro) {
    engine::GameObject* objeto = &otro;
    if (!otro.compareTag("Bullet")) {
        Scr_Bullet* arriba = otro.getComponentInParent<Scr_Bullet>();
        if (!arriba) return nullptr;
        objeto = &arriba->gameObject();
    }
    return objeto->getComponent<Scr_Bullet>();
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
