/*
 * Free functions with no state of their own: each works on the agent, animator, transform or list
 * it is handed. A null agent, animator, audio source or player is accepted, so callers can pass
 * what a reference currently holds without testing it first. Patrol points are drawn at random and
 * then pulled onto the navigation mesh, and the searches for players and attackable components
 * skip whatever is destroyed or inactive.
 */
#include "ai/NpcComun.h"

#include "combat/Scr_PlayerStats.h"
#include "data/PagoDeMonedas.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

namespace npc_comun {

bool DañoDeBala(IAtacable& npc, IProyectil& bala) {
    if (bala.LadoDelDueño() == npc.GetTeamClass()) return false;
    // The claim comes first in the condition, so a bullet whose base damage is already taken never
    // reaches RecibirAtaque. The function still returns true then, and ImpactoDeBala starts the
    // aggro from that.
    if (bala.ReclamarDañoBase() && npc.RecibirAtaque(bala.DañoBase(), {OrigenDeDaño::Bala, true, {}}))
        bala.AlMatarObjetivo(npc.ObtenerTransform()->position());
    return true;
}

void DetenerAgente(engine::NavMeshAgent* agent) {
    if (!agent || !agent->isActiveAndEnabled()) return;
    agent->isStopped = true;
    agent->setVelocity(glm::vec3(0.0f));
}

void ReanudarAgente(engine::NavMeshAgent* agent) {
    if (agent && agent->isActiveAndEnabled()) agent->isStopped = false;
}

void Caminando(engine::Animator* anim, bool valor) {
    if (anim) anim->setBool("isWalking", valor);
}

bool JugadorCaido(const Scr_PlayerStats* jugador) { return jugador && jugador->isDown(); }

float DistanciaJugador(const engine::Transform& yo, const engine::Transform* jugador,
                       const Scr_PlayerStats* stats) {
    // Infinity fails every "nearer than" test, so Eleccion can't pick this player.
    if (!jugador || !stats || stats->isDown()) return kInfinito;
    return glm::distance(yo.position(), jugador->position());
}

// With no active player of that side the kill goes uncredited, but the coins are still paid.
void AcreditarMuerte(NPC_Class enemigo, bool darMonedas, int coinsReward) {
    if (Scr_PlayerStats* p = PrimerJugadorDe(enemigo)) p->OnKill();
    if (darMonedas) PagoDeMonedas::Pagar(coinsReward);
}

void SonidoAlAzar(engine::AudioSource* fuente, const std::vector<engine::AudioClipPtr>& clips,
                  float volumen) {
    if (!fuente) return;
    // An empty list gives a null pointer and a listed clip may itself be unset; both end in
    // silence.
    if (const engine::AudioClipPtr* clip = AlAzar(clips); clip && *clip) fuente->playOneShot(*clip, volumen);
}

void GirarHacia(engine::Transform& yo, const glm::vec3& hacia, float factor) {
    glm::vec3 dir = hacia - yo.position();
    dir.y = 0;
    // Less than 0.00001 of horizontal offset gives no usable direction, and normalizing it would
    // divide by nearly zero.
    if (glm::dot(dir, dir) < 1e-10f) return;
    const glm::quat mirar = engine::lookRotation(glm::normalize(dir));
    yo.setRotation(factor >= 1 ? mirar : engine::slerp(yo.rotation(), mirar, factor));
}

glm::vec3 PuntoNavegable(const glm::vec3& punto, float radio, const glm::vec3& porDefecto) {
    if (engine::NavSystem* nav = engine::Engine::get().findService<engine::NavSystem>()) {
        const engine::NavHit hit = nav->mesh().samplePosition(punto, radio);
        if (hit.found) return hit.position;
    }
    return porDefecto;
}

glm::vec3 PuntoDePatrulla(const glm::vec3& centro, float radio) {
    // The offset is three-dimensional, so the sample can float above or below the ground until the
    // mesh search pulls it back.
    return PuntoNavegable(centro + engine::Random::insideUnitSphere() * radio, radio, centro);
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
    // An inactive object hides its whole subtree, as the recursion stops before its children.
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
