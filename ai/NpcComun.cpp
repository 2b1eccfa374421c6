#include "ai/NpcComun.h"

#include "combat/Scr_PlayerStats.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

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

glm::vec3 PuntoDePatrulla(const glm::vec3& pos, float radio) {
    const glm::vec3 azar = pos + engine::Random::insideUnitSphere() * radio;
    if (engine::NavSystem* nav = engine::Engine::get().findService<engine::NavSystem>()) {
        const engine::NavHit hit = nav->mesh().samplePosition(azar, radio);
        if (hit.found) return hit.position;
    }
    return pos;
}

// The registry holds the enabled players in scene order, which is what a scene-wide search walks.
Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido) {
    for (const engine::Ref<Scr_PlayerStats>& r : Scr_PlayerStats::Registrados()) {
        Scr_PlayerStats* p = r.get();
        if (!p || p->destroyed() || p->gameObject().destroyed() || !p->gameObject().activeInHierarchy())
            continue;
        if (p->playerClass == clase && &p->gameObject() != excluido) return p;
    }
    return nullptr;
}

IAtacable* AtacableEnHijos(const engine::GameObject& objeto, TipoAtacable tipo, const IAtacable* excluido) {
    if (!objeto.activeInHierarchy()) return nullptr;
    for (const std::unique_ptr<engine::Component>& c : objeto.components()) {
        if (c->destroyed()) continue;
        auto* a = dynamic_cast<IAtacable*>(c.get());
        if (a && a != excluido && a->TipoDeAtacable() == tipo) return a;
    }
    const engine::Transform& t = objeto.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (IAtacable* a = AtacableEnHijos(t.child(i).gameObject(), tipo, excluido)) return a;
    return nullptr;
}

}  // namespace npc_comun
