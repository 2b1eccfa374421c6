// The NPC brain's life cycle, its registry, its frame and its choice of target.
#include "ai/Scr_NpcBrain.h"

#include <algorithm>

#include "ai/NpcComun.h"
#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_Plant.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "data/Abilities.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {
using npc_comun::kInfinito;
using npc_comun::MasCercano;
}  // namespace

void Scr_NpcBrain::awake() {
    agent = getComponent<engine::NavMeshAgent>();
    // The agent's speed is remembered as the base that onDisable goes back to.
    if (engine::NavMeshAgent* a = agent.get()) baseSpeed = a->speed;
    weaponController = getComponentInChildren<Scr_WeaponController>();
    abilitiesController = getComponentInChildren<Scr_Abilities>();
    animator = getComponentInChildren<engine::Animator>();
    // A template made from a player character may still carry its view.
    if (engine::Camera* cam = getComponentInChildren<engine::Camera>()) cam->gameObject().setActive(false);
    currentHealth = maxHealth;
}

void Scr_NpcBrain::onEnable() {
    RegistrosNpc::AllBrainNPCs.emplace_back(this);
    // Start does the first set-up; a later re-enable only brings the scans back.
    if (iniciado_ && !isDead) IniciarLlamadasRepetidas();
}

void Scr_NpcBrain::onDisable() {
    // References whose brain no longer exists are dropped along with this one.
    std::erase_if(RegistrosNpc::AllBrainNPCs, [this](const auto& r) { return !r || r.get() == this; });
    cancelInvoke();
    stopAllRoutines();
    // Routines stopped above cannot run their remaining steps, so the attack flag, the frozen
    // state and the agent's speed are put back by hand; otherwise a re-enabled brain could stay
    // frozen or slowed.
    isAttacking = false;
    if (isFrozen) {
        isFrozen = false;
        if (engine::Animator* anim = animator.get()) anim->setBool("Frozen", false);
    }
    if (engine::NavMeshAgent* a = agent.get(); a && iniciado_) a->speed = baseSpeed;
}

void Scr_NpcBrain::start() {
    if (Scr_WeaponController* w = weaponController.get()) {
        esHibridaMeleeWeapon = w->EsHibridaMeleeWeapon();
        // The profile indices are read only for a hybrid weapon and stay at -1 for the rest.
        if (esHibridaMeleeWeapon) {
            perfilWeaponIdx = w->PerfilWeaponIndex();
            perfilMeleeIdx = w->PerfilMeleeIndex();
        }
    }
    BuscarJugadorEnemigo();
    // onEnable runs before this with the flag still false, so the repeating scans are not started
    // twice on the first enable.
    iniciado_ = true;
    IniciarLlamadasRepetidas();
}

// The first local scan comes with this frame's timed calls, after the first target choice: a brain with
// no target yet forgets its candidates at each choice, so they count from the next frame on.
void Scr_NpcBrain::IniciarLlamadasRepetidas() {
    // An interval of 0 or less turns that scan off. The structure scan below first runs after one
    // second.
    if (enemyScanInterval > 0)
        invokeRepeating("ScanForEnemyNPCs", 0.0f, enemyScanInterval, [this] { ScanForEnemyNPCs(); });
    if (globalStructureScanInterval > 0)
        invokeRepeating("ScanGlobalStructure", 1.0f, globalStructureScanInterval,
                        [this] { ScanGlobalStructure(); });
}

// Both references are set together, and both are cleared when no enemy player is found, so the
// distance check never pairs one player's place with another's stats.
void Scr_NpcBrain::BuscarJugadorEnemigo() {
    Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass(), &gameObject());
    enemyPlayerStats = p;
    playerTransform = p ? &p->transform() : nullptr;
}

void Scr_NpcBrain::IniciarAggro() { npc_comun::IniciarAggro(*this); }

// The order matters: aggro is brought up to date before the choice of target, and first sight,
// attack mode and weapon aim all read the target just chosen. Movement, attacks and abilities come
// last because freezing or a dash suspends only those.
void Scr_NpcBrain::update() {
    if (isDead) return;
    const float dt = engine::Time::deltaTime();
    npc_comun::ActualizarAggro(*this, dt);
    ElegirObjetivo();
    ComprobarPrimeraVista();
    ActualizarModoAtaque();
    if (Scr_WeaponController* w = weaponController.get()) w->ActualizarObjetivoIA(currentTarget.get());
    // Frozen or carried by a dash, the NPC still picks and aims at its target.
    if (isFrozen || controlBloqueado) return;
    PasoDeMovimiento(dt);
    PasoDeAtaque();
    PasoDeHabilidades(dt);
}

// ---- targeting ----

void Scr_NpcBrain::ScanForEnemyNPCs() {
    // During aggro the candidates are left as they are, so a scan cannot compete with the target
    // being held.
    if (isAggro) return;
    const glm::vec3 pos = transform().position();
    const NPC_Class enemigo = EnemyClass();
    // Each search writes its candidate only when it finds one. An empty result keeps the earlier
    // candidate, whose distance ElegirObjetivo measures again.
    if (Scr_BasicNPC* n = Scr_BasicNPC::MasCercanoDeClase(pos, distanceToDetect, enemigo, nullptr, vecinos_))
        targetNPC = n;
    if (Scr_NpcBrain* b = MasCercano(
            RegistrosNpc::AllBrainNPCs, pos, distanceToDetect,
            [this, enemigo](const Scr_NpcBrain& x) { return &x != this && x.npcClass == enemigo; }))
        targetBrainNPC = b;
    if (IEstructuraAtacable* e =
            MasCercano(RegistrosNpc::AllStructures, pos, distanceToDetect,
                       [enemigo](IEstructuraAtacable& x) { return x.GetTeamClass() == enemigo; })) {
        targetEstructura = e;
        // A structure found nearby loses the global mark and so competes with the other candidates
        // in ElegirObjetivo.
        targetIsGlobal = false;
    }
    if (Scr_Plant* p =
            MasCercano(RegistrosNpc::AllPots, pos, distanceToDetect,
                       [enemigo](const Scr_Plant& x) { return x.data && x.data->plantClass == enemigo; }))
        targetPot = p;
}

// This is the fallback for a brain with nothing to do: it looks for an enemy structure at any
// distance and heads there. The global mark lets ElegirObjetivo keep that target although it may
// lie beyond distanceToDetect.
void Scr_NpcBrain::ScanGlobalStructure() {
    if (isAggro || currentTarget) return;
    const NPC_Class enemigo = EnemyClass();
    if (IEstructuraAtacable* e =
            MasCercano(RegistrosNpc::AllStructures, transform().position(), kInfinito,
                       [enemigo](IEstructuraAtacable& x) { return x.GetTeamClass() == enemigo; })) {
        targetEstructura = e;
        currentTarget = e->ObtenerTransform();
        targetIsGlobal = true;
    }
}

// Candidates left by the scans are measured again and offered to a single Eleccion limited by
// distanceToDetect. AntesDeElegir may settle the matter first, and then currentTarget is left as
// that call leaves it.
void Scr_NpcBrain::ElegirObjetivo() {
    if (npc_comun::AntesDeElegir(*this, &Scr_NpcBrain::enemyPlayerStats, [this] { BuscarJugadorEnemigo(); }))
        return;
    const float dJugador =
        npc_comun::DistanciaJugador(transform(), playerTransform.get(), enemyPlayerStats.get());
    const float dNpc = npc_comun::DistanciaCandidato(*this, targetNPC);
    const float dCerebro = npc_comun::DistanciaCandidato(*this, targetBrainNPC);
    const float dEstructura = npc_comun::DistanciaEstructura(*this);
    const Scr_Plant* planta = targetPot.get();
    // The last argument is false for a missing or dead plant, which marks it as no valid
    // candidate.
    const float dPlanta = npc_comun::DistanciaCandidato(*this, targetPot, planta && !planta->IsDead());

    npc_comun::Eleccion eleccion(distanceToDetect);
    eleccion.Considerar(dJugador, playerTransform.get());
    if (Scr_BasicNPC* n = targetNPC.get()) eleccion.Considerar(dNpc, &n->transform());
    if (Scr_NpcBrain* b = targetBrainNPC.get()) eleccion.Considerar(dCerebro, &b->transform());
    IEstructuraAtacable* estructura = targetEstructura.get();
    // A globally found structure is held back here and used only when nothing else was chosen, so
    // a nearer enemy can draw the brain away from its march.
    if (estructura && !targetIsGlobal) eleccion.Considerar(dEstructura, estructura->ObtenerTransform());
    if (Scr_Plant* p = targetPot.get()) eleccion.Considerar(dPlanta, &p->transform());
    currentTarget = eleccion.Elegido();
    // There is no attraction zone and no bean lure for a brain.
    if (!currentTarget && targetIsGlobal && estructura) currentTarget = estructura->ObtenerTransform();
}

// Acts only on the step from no target to having one; switching straight from one target to
// another does not count. It must follow ElegirObjetivo, whose result it compares with the
// previous frame.
void Scr_NpcBrain::ComprobarPrimeraVista() {
    engine::Transform* objetivo = currentTarget.get();
    Scr_Abilities* slots = abilitiesController.get();
    if (slots && objetivo && !teniaObjetivoAnterior) {
        npc_comun::GirarHacia(transform(), objetivo->position(), 1);
        // Dash is tried before Modo_Hiper, and both may be tried in the same frame. Each is
        // limited to the slots in abilitySlotsDisponibles.
        if (usarDashAlDetectarObjetivo)
            slots->TryUsarHabilidadEspecifica(Abilities::Dash, &abilitySlotsDisponibles);
        if (usarHiperAlDetectarObjetivo)
            slots->TryUsarHabilidadEspecifica(Abilities::Modo_Hiper, &abilitySlotsDisponibles);
    }
    // Stored even without an abilities component; losing the target clears it, so the next
    // sighting counts as a first one again.
    teniaObjetivoAnterior = objetivo != nullptr;
}

// A bullet can arrive as a solid collision or as a trigger, so both callbacks lead to the same
// helper.
void Scr_NpcBrain::onCollisionEnter(const engine::Collision& collision) {
    npc_comun::ContactoDeBala(*this, collision.gameObject());
}

void Scr_NpcBrain::onTriggerEnter(engine::Collider& other) {
    npc_comun::ContactoDeBala(*this, &other.gameObject());
}

// This entry takes the bullet itself rather than a touched object, for a hit reported by the
// bullet instead of by a physics callback.
void Scr_NpcBrain::RecibirImpactoDeBala(IProyectil& bala) { npc_comun::ImpactoDeBala(*this, bala); }
