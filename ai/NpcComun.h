#pragma once
// What the basic NPC and the NPC brain do alike: take a bullet's base damage, stop their agent, find the
// first player of the side they fight, find targets on an object and in the registries, turn, patrol,
// aggro, the status effects, and the kill credit and sounds of their death.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

#include "data/IAtacable.h"
#include "data/IEstructuraAtacable.h"
#include "data/IProyectil.h"
#include "data/NPC_Class.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {
class AudioSource;
}

class Scr_PlayerStats;

namespace npc_comun {

inline constexpr float kInfinito = std::numeric_limits<float>::infinity();

void DetenerAgente(engine::NavMeshAgent* agent);
// The agent walks on again, when it can.
void ReanudarAgente(engine::NavMeshAgent* agent);
void Caminando(engine::Animator* anim, bool valor);
// First player of that side in the scene, skipping `excluido` (a brain never targets its own object).
Scr_PlayerStats* PrimerJugadorDe(NPC_Class clase, const engine::GameObject* excluido = nullptr);

// The kill goes to the first player of the other side, whoever dealt the last blow; the reward, when the
// death counts for coins, to the wallet.
void AcreditarMuerte(NPC_Class enemigo, bool darMonedas, int coinsReward);
// A random clip of the list, when there is a source and the picked clip is set, as a one-shot.
void SonidoAlAzar(engine::AudioSource* fuente, const std::vector<engine::AudioClipPtr>& clips, float volumen);
// Blends the rotation toward looking along the horizontal direction to `hacia` by `factor` (1 snaps);
// nothing when the target stands straight above or below.
void GirarHacia(engine::Transform& yo, const glm::vec3& hacia, float factor);
// A random navigable point within `radio` of `centro`; `centro` itself when the mesh has none near.
glm::vec3 PuntoDePatrulla(const glm::vec3& centro, float radio);
// The nearest navigation-mesh point within `radio`, or `porDefecto` when there is none.
glm::vec3 PuntoNavegable(const glm::vec3& punto, float radio, const glm::vec3& porDefecto);

template <class T>
const T* AlAzar(const std::vector<T>& lista) {
    if (lista.empty()) return nullptr;
    return &lista[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(lista.size())))];
}

inline glm::vec3 PosicionDe(const engine::Component& c) { return c.transform().position(); }
inline glm::vec3 PosicionDe(IEstructuraAtacable& e) { return e.ObtenerTransform()->position(); }

// The nearest entry of a registry for which `vale` holds, strictly nearer than `limite`; the first of
// equals wins.
template <class T, class Pred>
T* MasCercano(const std::vector<engine::Ref<T>>& lista, const glm::vec3& desde, float limite, Pred vale) {
    T* mejor = nullptr;
    for (const engine::Ref<T>& r : lista) {
        T* x = r.get();
        if (!x || !vale(*x)) continue;
        const float d = glm::distance(desde, PosicionDe(*x));
        if (d < limite) {
            limite = d;
            mejor = x;
        }
    }
    return mejor;
}

// The structure candidate's distance for the target choice: a global one becomes local once within
// detection range, a local one beyond it is dropped (infinitely far). Infinite without a candidate.
template <class Npc>
float DistanciaEstructura(Npc& npc) {
    IEstructuraAtacable* e = npc.targetEstructura.get();
    if (!e) return kInfinito;
    const float d = glm::distance(npc.transform().position(), PosicionDe(*e));
    if (npc.targetIsGlobal) {
        if (d <= npc.distanceToDetect) npc.targetIsGlobal = false;
    } else if (d > npc.distanceToDetect) {
        npc.targetEstructura = nullptr;
        return kInfinito;
    }
    return d;
}

// A new patrol point once `waitTime` has passed or the old one is reached (within 0.5).
template <class Npc>
void PasoDePatrulla(Npc& npc, float dt) {
    npc.patrolTimer += dt;
    engine::NavMeshAgent* a = npc.agent.get();
    const bool llego = a && !a->pathPending() && a->remainingDistance() < 0.5f;
    if (npc.patrolTimer < npc.waitTime && !llego) return;
    const glm::vec3 punto = PuntoDePatrulla(npc.transform().position(), npc.patrolRadius);
    if (a && a->isActiveAndEnabled()) a->setDestination(punto);
    npc.patrolTimer = 0;
}

bool JugadorCaido(const Scr_PlayerStats* jugador);

// A candidate's distance for the target choice; one beyond detection range (or no longer `vale`) is
// dropped and counts as infinitely far.
template <class Npc, class T>
float DistanciaCandidato(const Npc& npc, engine::Ref<T>& candidato, bool vale = true) {
    T* c = candidato.get();
    if (!c) return kInfinito;
    const float d = glm::distance(npc.transform().position(), c->transform().position());
    if (d <= npc.distanceToDetect && vale) return d;
    candidato = nullptr;
    return kInfinito;
}

// The enemy player's distance, infinitely far when unknown or down.
float DistanciaJugador(const engine::Transform& yo, const engine::Transform* jugador,
                       const Scr_PlayerStats* stats);

// The strictly nearest of the candidates offered in order, nearer than `limite`; ties go to
// the one offered first.
class Eleccion {
public:
    explicit Eleccion(float limite) : mejor_(limite) {}
    void Considerar(float d, engine::Transform* t) {
        if (t && d < mejor_) {
            mejor_ = d;
            elegido_ = t;
        }
    }
    engine::Transform* Elegido() const { return elegido_; }

private:
    float mejor_;
    engine::Transform* elegido_ = nullptr;
};

// The first steps of every target choice: the enemy player found again when either reference is missing,
// a downed player dropped as target, and, without a target, every candidate forgotten and aggro over.
// True when aggro holds the current target and the choice ends there.
template <class Npc, class Buscar>
bool AntesDeElegir(Npc& npc, engine::Ref<Scr_PlayerStats> Npc::*stats, Buscar buscarJugador) {
    if (!npc.playerTransform || !(npc.*stats)) buscarJugador();
    if (npc.currentTarget && npc.currentTarget == npc.playerTransform && JugadorCaido((npc.*stats).get())) {
        npc.currentTarget = nullptr;
        npc.isAggro = false;
    }
    if (npc.currentTarget) return npc.isAggro;
    npc.targetNPC = nullptr;
    if constexpr (requires { npc.targetBrainNPC; }) npc.targetBrainNPC = nullptr;
    npc.targetEstructura = nullptr;
    npc.targetPot = nullptr;
    npc.targetIsGlobal = false;
    npc.isAggro = false;
    return false;
}

// While aggro the timer runs down; at its end the NPC forgets its target and candidates (a basic NPC's
// lure place stays held).
template <class Npc>
void ActualizarAggro(Npc& npc, float dt) {
    if (!npc.isAggro) return;
    npc.aggroTimer -= dt;
    if (npc.aggroTimer > 0) return;
    npc.isAggro = false;
    npc.currentTarget = nullptr;
    npc.targetNPC = nullptr;
    if constexpr (requires { npc.targetBrainNPC; }) npc.targetBrainNPC = nullptr;
    npc.targetEstructura = nullptr;
    npc.targetPot = nullptr;
    npc.targetIsGlobal = false;
}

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
    npc.freezeCoroutine = npc.startRoutine(RutinaCongelar(npc, duration));
}

template <class Npc>
engine::Routine RutinaRalentizar(Npc& npc, float Npc::*baseSpeed, float factor, float duracion) {
    EmpezarLento(npc, baseSpeed, factor);
    co_await engine::wait::seconds(duracion);
    TerminarLento(npc, baseSpeed);
}

template <class Npc>
void Ralentizar(Npc& npc, float Npc::*baseSpeed, float factor, float duracion) {
    if (npc.isDead || !npc.agent || npc.isFrozen || !std::isfinite(factor)) return;
    npc.stopRoutine(npc.slowCoroutine);
    npc.slowCoroutine = npc.startRoutine(RutinaRalentizar(npc, baseSpeed, factor, duracion));
}

// Every tick is a full damage event. Ticks are counted, not summed, so a duration that is a whole number
// of intervals gives exactly that many ticks. `porTick` runs after each tick's damage.
template <class Npc, class PorTick>
engine::Routine RutinaQuemadura(Npc& npc, int dañoPorTick, float intervalo, float duracion, PorTick porTick) {
    for (int tick = 0; static_cast<float>(tick) * intervalo < duracion; ++tick) {
        co_await engine::wait::seconds(intervalo);
        if (npc.isDead) co_return;
        npc.TakeDamage(dañoPorTick, true);
        porTick();
    }
}

template <class Npc, class PorTick>
void AplicarQuemadura(Npc& npc, int dañoPorTick, float intervalo, float duracion, PorTick porTick) {
    // A burn that never advances would tick every frame.
    if (npc.isDead || !(intervalo > 0)) return;
    npc.stopRoutine(npc.quemaduraCoroutine);
    npc.quemaduraCoroutine =
        npc.startRoutine(RutinaQuemadura(npc, dañoPorTick, intervalo, duracion, std::move(porTick)));
}

}  // namespace npc_comun
