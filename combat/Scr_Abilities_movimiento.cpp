// Dash and hyper mode of the ability slots.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "combat/AlTerminar.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_PlayerMovement.h"
#include "data/EventosDeCombate.h"
#include "data/IAtacable.h"
#include "data/IControlNpc.h"
#include "data/ITeamMember.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/fx/trail_renderer.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace {
constexpr float kProfundidadDash = 1.5f;
// Caps the colliders one search returns, before filtering. Each accepted root comes from one of
// them, so the three arrays in Tocados can share this size without overrunning.
constexpr std::size_t kMaxGolpeadosDash = 64;

// The dash's box at the fighter's position: its near face there, its bottom at the feet.
struct CajaDash {
    glm::vec3 direccion{0.0f};
    glm::quat orientacion{1, 0, 0, 0};
    glm::vec3 mitad{0.0f};
    float alto = 0;

    // With alto 2 and a direction of (0, 0, 1), the centre lies 1 above the feet and 0.75 ahead.
    glm::vec3 centro(const glm::vec3& pos) const {
        return pos + glm::vec3(0, alto * 0.5f, 0) + direccion * (kProfundidadDash * 0.5f);
    }
};

// What the box holds that the dash may touch: characters of another side, each root once, with the
// tagged object through which it was found.
struct Tocados {
    std::array<engine::Collider*, kMaxGolpeadosDash> colliders{};
    std::array<engine::GameObject*, kMaxGolpeadosDash> raices{};
    std::array<engine::GameObject*, kMaxGolpeadosDash> objetos{};
    int cuantos = 0;

    // Refills the lists from scratch, so the dash can call it each frame. Without a side in equipo
    // nobody is filtered by team, and a character with no ITeamMember passes as well.
    void buscar(const CajaDash& caja, engine::GameObject& luchador, std::optional<NPC_Class> equipo) {
        engine::GameObject* propia = &luchador.transform().root().gameObject();
        const int n = engine::Physics::overlapBoxNonAlloc(caja.centro(luchador.transform().position()),
                                                          caja.mitad, colliders, caja.orientacion);
        cuantos = 0;
        for (int i = 0; i < n; ++i) {
            engine::GameObject& objeto = colliders[static_cast<std::size_t>(i)]->gameObject();
            engine::GameObject* raiz = &objeto.transform().root().gameObject();
            const auto fin = raices.begin() + cuantos;
            // A root is recorded after passing the tag and side tests, so an untagged collider of
            // a character does not hide a tagged one that comes later in the results.
            if (raiz == propia || std::find(raices.begin(), fin, raiz) != fin) continue;
            if (!objeto.compareTag("NPC") && !objeto.compareTag("Player")) continue;
            if (const ITeamMember* otro = objeto.getComponentInParent<ITeamMember>();
                otro && equipo && otro->GetTeamClass() == *equipo)
                continue;
            raices[static_cast<std::size_t>(cuantos)] = raiz;
            objetos[static_cast<std::size_t>(cuantos)] = &objeto;
            ++cuantos;
        }
    }
};

// Moves a character through the first mover that fits: navigation agent, character controller,
// rigid body, then the bare transform. One of them gets the step, as applying it through two would
// shift the character twice.
void Empujar(engine::GameObject& raiz, const glm::vec3& s) {
    if (auto* agente = raiz.getComponentInChildren<engine::NavMeshAgent>();
        agente && agente->enabled() && agente->isOnNavMesh()) {
        agente->warp(agente->transform().position() + s);
        return;
    }
    if (auto* cc = raiz.getComponentInChildren<engine::CharacterController>(); cc && cc->enabled()) {
        cc->move(s);
        return;
    }
    if (auto* rb = raiz.getComponentInChildren<engine::RigidBody>()) {
        rb->movePosition(rb->position() + s);
        return;
    }
    raiz.transform().setPosition(raiz.transform().position() + s);
}

// The collider's object is the root's own part that was tagged; the damage goes to the character it
// belongs to.
IAtacable* ObjetivoDeDash(const engine::GameObject& objeto) {
    AtacablesEnPadres atacables(objeto);
    // buscar lets in two tags, so whatever is not an NPC here is a player. The result is null when
    // the tagged object has no matching kind, and RutinaDash checks for that.
    if (objeto.compareTag("NPC")) {
        if (IAtacable* npc = AtacableEnObjeto(objeto, TipoAtacable::NpcBasico)) return npc;
        return atacables.de(TipoAtacable::NpcCerebro);
    }
    return atacables.de(TipoAtacable::Jugador);
}
}  // namespace

void Scr_Abilities::Dash(int slotIndex) {
    // A second dash started now would save the already disabled gravity and agent as the state to
    // restore.
    if (dashEnCurso) return;
    dashCoroutine = startRoutine(RutinaDash(slotIndex));
}

// Takes over the fighter's movement for dashDuration seconds, shoving along the characters in
// front, then damages those still in the box. The guard set up before the first step gives control
// back however the routine ends.
engine::Routine Scr_Abilities::RutinaDash(int slotIndex) {
    dashEnCurso = true;
    BloquearControl(true);

    engine::GameObject& yo = gameObject();
    engine::NavMeshAgent* agente = yo.getComponentInParent<engine::NavMeshAgent>();
    const bool agenteActivo = agente && agente->enabled();
    const engine::Ref<engine::NavMeshAgent> agenteRef(agente);
    if (agenteActivo) {
        agente->isStopped = true;
        agente->setEnabled(false);
    }
    const engine::Ref<engine::CharacterController> cc(yo.getComponentInParent<engine::CharacterController>());
    engine::RigidBody* rbPropio = yo.getComponentInParent<engine::RigidBody>();
    const engine::Ref<engine::RigidBody> rb(rbPropio);
    const bool gravedadOriginal = rbPropio && rbPropio->useGravity;
    if (rbPropio) rbPropio->useGravity = false;

    // The guard holds Refs because the fighter or its parts may be destroyed while the routine is
    // suspended. Each is looked up again when the guard runs, and a missing one is skipped.
    AlTerminar limpieza(
        [self = engine::Ref<Scr_Abilities>(this), agenteRef, agenteActivo, rb, gravedadOriginal, slotIndex] {
            if (engine::RigidBody* body = rb.get()) body->useGravity = gravedadOriginal;
            Scr_Abilities* slots = self.get();
            if (engine::NavMeshAgent* a = agenteRef.get(); a && agenteActivo) {
                a->setEnabled(true);
                // The agent was off while the loop moved the fighter, so it is warped to where the
                // dash ended before it may walk again.
                if (a->isOnNavMesh() && slots) {
                    a->warp(slots->transform().position());
                    a->isStopped = false;
                }
            }
            if (!slots) return;
            slots->BloquearControl(false);
            slots->dashEnCurso = false;
            slots->dashCoroutine = {};
            // The cooldown counts from the end of the dash, not from its start.
            slots->IniciarCooldown(slotIndex, slots->cooldownDash);
        });

    glm::vec3 adelante = transform().forward();
    // Dropping the vertical part keeps the dash level: a forward of (0, -0.6, 0.8) has length 0.8
    // left and becomes (0, 0, 1).
    adelante.y = 0;
    const float largo = glm::length(adelante);
    CajaDash caja;
    caja.direccion = largo > 1e-6f ? adelante / largo : glm::vec3(0.0f);
    caja.orientacion = engine::lookRotation(caja.direccion);
    caja.alto = dashHeight;
    caja.mitad = glm::vec3(dashWidth, dashHeight, kProfundidadDash) * 0.5f;
    std::optional<NPC_Class> equipo;
    if (const ITeamMember* miembro = yo.getComponentInParent<ITeamMember>()) equipo = miembro->GetTeamClass();
    // 6 units in 0.3 seconds give 20 units per second. A duration of zero or less skips the loop
    // too, leaving just the final hit.
    const float velocidad = dashDuration > 0 ? dashDistance / dashDuration : 0.0f;

    Tocados tocados;
    for (float t = 0; t < dashDuration;) {
        const float dt = engine::Time::deltaTime();
        const glm::vec3 s = caja.direccion * velocidad * dt;
        tocados.buscar(caja, yo, equipo);
        // Those in the box move by the same step as the fighter and go first, which keeps them
        // ahead of it and inside the box unless something blocks them.
        for (int i = 0; i < tocados.cuantos; ++i) Empujar(*tocados.raices[static_cast<std::size_t>(i)], s);
        if (engine::CharacterController* c = cc.get())
            c->move(s);
        else if (engine::RigidBody* body = rb.get())
            body->movePosition(body->position() + s);
        else
            transform().setPosition(transform().position() + s);
        t += dt;
        co_await engine::wait::nextFrame();
    }

    // Only what the final box holds is hurt: what was shoved along ends up in it.
    tocados.buscar(caja, yo, equipo);
    const FuenteDeDaño fuente{OrigenDeDaño::Embestida, true, engine::Ref<engine::GameObject>(&yo)};
    for (int i = 0; i < tocados.cuantos; ++i) {
        IAtacable* objetivo = ObjetivoDeDash(*tocados.objetos[static_cast<std::size_t>(i)]);
        // The dead are shoved like the rest but take no damage and raise no event.
        if (!objetivo || !objetivo->EstaVivo()) continue;
        objetivo->RecibirAtaque(dashDamage, fuente);
        EventosDeCombate::OnDañoInfligido.raise(dashDamage);
    }
}

void Scr_Abilities::ModoHiper(int slotIndex) {
    // All refusals come before the routine starts, so a refused use sets no flag and starts no
    // cooldown here.
    if (modoHiperActivo) return;
    if (!esNPC && !playerMovement) return;
    if (esNPC && !getComponentInParent<IControlNpc>()) return;
    modoHiperCoroutine = startRoutine(RutinaModoHiper(slotIndex));
}

engine::Routine Scr_Abilities::RutinaModoHiper(int slotIndex) {
    modoHiperActivo = true;
    const bool jugador = !esNPC;
    if (jugador) {
        if (engine::TrailRenderer* trail = trailRenderer.get()) trail->emitting = true;
        if (Scr_AbilitySoundManager* sonidos = soundManager.get()) sonidos->OnHiperStart();
        if (Scr_PlayerMovement* movement = playerMovement.get()) {
            movement->ActivarModoHiper(soundManager.get());
            // The multipliers overwrite the current values, and the guard puts them back to 1
            // rather than to what they were.
            movement->speedMultiplier = multiplicadorVelocidad;
            movement->jumpMultiplier = multiplicadorSalto;
        }
    } else if (IControlNpc* cerebro = getComponentInParent<IControlNpc>()) {
        cerebro->AplicarModoHiper(multiplicadorVelocidad, duracionModoHiper);
    }
    // Also when stopped early: the character does not keep the boost.
    AlTerminar fin([self = engine::Ref<Scr_Abilities>(this), jugador, slotIndex] {
        Scr_Abilities* slots = self.get();
        if (!slots) return;
        if (jugador) {
            if (Scr_PlayerMovement* movement = slots->playerMovement.get()) {
                movement->DesactivarModoHiper();
                movement->speedMultiplier = 1;
                movement->jumpMultiplier = 1;
            }
            if (Scr_AbilitySoundManager* sonidos = slots->soundManager.get()) sonidos->OnHiperEnd();
            if (engine::TrailRenderer* trail = slots->trailRenderer.get()) trail->emitting = false;
        }
        slots->modoHiperActivo = false;
        slots->modoHiperCoroutine = {};
        slots->IniciarCooldown(slotIndex, slots->cooldownModoHiper);
    });
    // The boost lasts for this wait; leaving the routine then runs the guard, which undoes it and
    // starts the cooldown.
    co_await engine::wait::seconds(duracionModoHiper);
}
