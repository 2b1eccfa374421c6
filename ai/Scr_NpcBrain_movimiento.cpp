// The NPC brain's body: chasing its target, standing, strafing around it and backing off, and patrolling.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "ai/NpcComun.h"
#include "ai/Scr_NpcBrain.h"
#include "ai/Scr_Plant.h"
#include "combat/Scr_WeaponController.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"

namespace {
using npc_comun::Caminando;
using npc_comun::ReanudarAgente;

// Turning toward the target, 25 × the frame's duration of the way.
constexpr float kGiro = 25.0f;
// A strafe point this near is as good as reached.
constexpr float kLlegadaStrafe = 0.35f;
// How far from the wanted point the navigation mesh is searched.
constexpr float kBusquedaMalla = 3.0f;

// The horizontal unit vector from `desde` to `hacia`, or `siNulo` when they stand on one vertical.
glm::vec3 direccionHorizontal(const glm::vec3& desde, const glm::vec3& hacia, const glm::vec3& siNulo) {
    glm::vec3 d = hacia - desde;
    d.y = 0;
    // The limit is on the squared length, so offsets under 0.00001 units count as none. The
    // fallback goes through the same test on the next line, because normalizing a null vector
    // would give NaN.
    if (glm::dot(d, d) < 1e-10f) d = siNulo;
    return glm::dot(d, d) < 1e-10f ? glm::vec3(0.0f) : glm::normalize(d);
}

// While chasing or patrolling the agent turns itself along its path. Strafing switches that off,
// or it would fight GirarHacia, which keeps the body facing the target while it walks sideways.
void rotacionDelAgente(engine::NavMeshAgent* a, bool propia) {
    if (a) a->updateRotation = propia;
}
}  // namespace

// Movement and PasoDeAtaque share this reach, so the NPC stops closing in just where it may
// attack. A structure goes first: even a hybrid in melee mode uses distanceToAttackStructure
// against one.
float Scr_NpcBrain::CurrentAttackRange() const {
    IEstructuraAtacable* e = targetEstructura.get();
    if (e && currentTarget && currentTarget == e->ObtenerTransform()) return distanceToAttackStructure;
    if (esHibridaMeleeWeapon && modoAtaque == ModoAtaqueNPC::Melee)
        if (const Scr_WeaponController* w = weaponController.get())
            return w->RangoMeleeDePerfil(perfilMeleeIdx);
    return distanceToAttack;
}

// Each frame takes one of four ways: patrol without a target, chase beyond the reach, stand and
// face, or strafe. Each sets the agent's state anew, since the previous frame may have stopped it
// or taken over its rotation.
void Scr_NpcBrain::PasoDeMovimiento(float dt) {
    if (isDead) return;
    engine::NavMeshAgent* a = agent.get();
    engine::Transform* objetivo = currentTarget.get();
    if (!objetivo) {
        rotacionDelAgente(a, true);
        ReanudarAgente(a);
        Caminando(animator.get(), true);
        // The basic NPC's patrol, counted in frame time.
        npc_comun::PasoDePatrulla(*this, dt);
        return;
    }
    // Cleared while there is a target, so that a patrol resumed later counts from zero.
    patrolTimer = 0;
    const glm::vec3 destino = objetivo->position();
    const float d = glm::distance(transform().position(), destino);
    if (d > CurrentAttackRange()) {
        rotacionDelAgente(a, true);
        ReanudarAgente(a);
        if (a && a->isActiveAndEnabled()) a->setDestination(destino);
        Caminando(animator.get(), true);
        return;
    }
    IEstructuraAtacable* e = targetEstructura.get();
    const Scr_Plant* p = targetPot.get();
    const bool quieto = (esHibridaMeleeWeapon && modoAtaque == ModoAtaqueNPC::Melee) || !moverseEnCombate ||
                        (e && e->ObtenerTransform() == objetivo) || (p && &p->transform() == objetivo);
    if (quieto) {
        npc_comun::DetenerAgente(a);
        Caminando(animator.get(), false);
        npc_comun::GirarHacia(transform(), destino, kGiro * engine::Time::deltaTime());
        return;
    }
    PasoDeStrafe(d);
}

void Scr_NpcBrain::PasoDeStrafe(float d) {
    engine::NavMeshAgent* a = agent.get();
    rotacionDelAgente(a, false);
    ReanudarAgente(a);
    // A path still being computed counts as under way, because its remaining distance means
    // nothing yet. Without an agent this is false.
    const bool enCamino = a && (a->pathPending() || a->remainingDistance() >= kLlegadaStrafe);
    // Being too close overrides both the timer and the path, so a retreat point is chosen anew
    // every frame until the gap is wide enough.
    const bool sigue = d >= distanciaMinimaKiting && strafeTimer < strafeChangeInterval && enCamino;
    strafeTimer += engine::Time::deltaTime();
    const glm::vec3 objetivo = currentTarget->position();
    if (!sigue) {
        strafeTimer = 0;
        // The roll is made at every new point, retreats included, so the side may already have
        // changed when strafing resumes.
        if (engine::Random::value() < probabilidadInvertirDireccion) strafeDir = -strafeDir;
        const glm::vec3 punto =
            d < distanciaMinimaKiting ? PuntoDeRetirada(objetivo) : PuntoDeStrafe(objetivo, d);
        if (a && a->isActiveAndEnabled()) a->setDestination(punto);
    }
    Caminando(animator.get(), true);
    npc_comun::GirarHacia(transform(), objetivo, kGiro * engine::Time::deltaTime());
}

// The point lies on a circle around the target, turned from the NPC's present bearing. With a
// reach of 10, an NPC at 9.5 moves in to radius 9, while one at 6 keeps radius 6.
glm::vec3 Scr_NpcBrain::PuntoDeStrafe(const glm::vec3& objetivo, float d) const {
    const glm::vec3 pos = transform().position();
    const glm::vec3 lado = direccionHorizontal(objetivo, pos, transform().forward());
    const float angulo =
        engine::Random::range(strafeAnguloMin, strafeAnguloMax) * static_cast<float>(strafeDir);
    const glm::vec3 girado = glm::angleAxis(glm::radians(angulo), glm::vec3(0, 1, 0)) * lado;
    // No farther out than it stands, nor past 90 % of its reach.
    const float radio =
        d < distanciaMinimaKiting ? distanciaMinimaKiting : std::min(d, 0.9f * CurrentAttackRange());
    return npc_comun::PuntoNavegable(objetivo + girado * radio, kBusquedaMalla, pos);
}

// The step is measured from the NPC and not from the target: with a minimum of 4, one standing 3
// away aims for a point 7 away. Directly above or below the target it backs away from its own
// facing.
glm::vec3 Scr_NpcBrain::PuntoDeRetirada(const glm::vec3& objetivo) const {
    const glm::vec3 pos = transform().position();
    const glm::vec3 atras = direccionHorizontal(objetivo, pos, -transform().forward());
    return npc_comun::PuntoNavegable(pos + atras * distanciaMinimaKiting, kBusquedaMalla, pos);
}
