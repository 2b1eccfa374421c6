// The basic NPC's life cycle, its registries and its choice of target.
#include "ai/Scr_BasicNPC.h"

#include <algorithm>
#include <limits>

#include "ai/NpcComun.h"
#include "ai/Scr_Plant.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

namespace {
using npc_comun::kInfinito;
using npc_comun::MasCercano;
}  // namespace

void Scr_BasicNPC::RegisterPot(Scr_Plant& p) { RegistrosNpc::RegisterPot(p); }
void Scr_BasicNPC::UnregisterPot(Scr_Plant& p) { RegistrosNpc::UnregisterPot(p); }

void Scr_BasicNPC::SetProbabilidadAtacarMiniBase(float p) {
    RegistrosNpc::probabilidadAtacarMiniBase = std::clamp(p, 0.0f, 1.0f);
}

// Each ratio is clamped alone, not their sum. With 0.8 and 0.6, flankers get only the remaining
// 0.2 and no share is left for Frontal.
void Scr_BasicNPC::SetRoleRatios(float support, float flanker) {
    RegistrosNpc::roleSupportRatio = std::clamp(support, 0.0f, 1.0f);
    RegistrosNpc::roleFlankerRatio = std::clamp(flanker, 0.0f, 1.0f);
}

void Scr_BasicNPC::AssignRolesToWave(const std::vector<Scr_BasicNPC*>& npcs) {
    for (Scr_BasicNPC* n : npcs)
        if (n) n->RollRole();
}

void Scr_BasicNPC::RollRole() {
    // One draw decides among all three roles. With ratios 0.2 and 0.4, a draw of 0.1 gives
    // Support, 0.5 gives Flanker and 0.7 gives Frontal.
    const float r = engine::Random::value();
    if (r < RegistrosNpc::roleSupportRatio)
        role = NPC_Role::Support;
    else if (r < RegistrosNpc::roleSupportRatio + RegistrosNpc::roleFlankerRatio)
        role = NPC_Role::Flanker;
    else
        role = NPC_Role::Frontal;
}

const RejillaNpc& Scr_BasicNPC::Rejilla() {
    const std::int64_t frame = engine::Time::frameCount();
    // The grid is built on first use in a frame and again if AllNPCs changes within it, since its
    // answers are indices into that list. NPCs that move later in the frame stay in their old
    // cells until the next build.
    if (frame == frameRejilla_ && versionRejilla_ == RegistrosNpc::VersionNPCs()) return rejilla_;
    frameRejilla_ = frame;
    versionRejilla_ = RegistrosNpc::VersionNPCs();
    const auto& lista = RegistrosNpc::AllNPCs;
    posicionesRejilla_.resize(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Scr_BasicNPC* n = lista[i].get();
        // An entry whose NPC is gone keeps its place, so indices match AllNPCs; its infinite
        // position makes Reconstruir leave it out.
        posicionesRejilla_[i] = n ? n->transform().position() : glm::vec3(kInfinito);
    }
    rejilla_.Reconstruir(posicionesRejilla_);
    return rejilla_;
}

Scr_BasicNPC* Scr_BasicNPC::MasCercanoDeClase(const glm::vec3& pos, float limite, NPC_Class clase,
                                              const Scr_BasicNPC* excluido, std::vector<int>& vecinos) {
    // The first of equals in list order is the one of lowest index.
    Rejilla().Candidatos(pos, limite, vecinos);
    Scr_BasicNPC* mejor = nullptr;
    float mejorD = limite;
    int mejorI = -1;
    for (int i : vecinos) {
        Scr_BasicNPC* n = RegistrosNpc::AllNPCs[static_cast<std::size_t>(i)].get();
        if (!n || n == excluido || n->npcClass != clase) continue;
        const float d = glm::distance(pos, n->transform().position());
        // Candidates arrive cell by cell, so a later one can have a lower index and must win a
        // tie: index 7 found first at 5 m gives way to index 3 at 5 m. An NPC exactly at `limite`
        // is not taken.
        if (d < mejorD || (mejor && d == mejorD && i < mejorI)) {
            mejorD = d;
            mejorI = i;
            mejor = n;
        }
    }
    return mejor;
}

// Enabling appends to the list, so an NPC that was disabled moves behind the others and loses ties
// it used to win.
void Scr_BasicNPC::onEnable() {
    RegistrosNpc::AllNPCs.emplace_back(this);
    RegistrosNpc::CambioEnNPCs();
    // Start does the first set-up; a later re-enable only brings the thinking back.
    if (iniciado_ && !isDead) {
        IniciarLlamadasRepetidas();
        startRoutine(RutinaPensar());
    }
}

// Gives back what this NPC holds in shared state, such as its place among a bean's chasers, before
// its routines are cut off. Otherwise the bean would go on counting an NPC that no longer follows
// it.
void Scr_BasicNPC::onDisable() {
    std::erase_if(RegistrosNpc::AllNPCs, [this](const auto& r) { return !r || r.get() == this; });
    RegistrosNpc::CambioEnNPCs();
    ReleaseAttackSlot();
    LiberarFrijol();
    OcultarIndicadorGrupal();
    TerminarEfectos();
    cancelInvoke();
    stopAllRoutines();
    // The routines were stopped wherever they stood, so the flags are cleared by hand. A leftover
    // isSpawning would keep RutinaPensar from moving or attacking after a re-enable.
    isAttacking = false;
    isSpawning = false;
}

void Scr_BasicNPC::start() {
    agent = getComponent<engine::NavMeshAgent>();
    animator = getComponentInChildren<engine::Animator>();
    if (engine::NavMeshAgent* a = agent.get()) {
        a->speed = moveSpeed;
        // Recorded before any slow can apply, as the unslowed speed.
        baseMoveSpeed = a->speed;
    }
    BuscarJugadorEnemigo();
    if (npcStatsData) {
        currentHealth = npcStatsData->maxHealth;
        attackCooldown = npcStatsData->fireRate;
        MostrarSalud();
    }
    if (engine::AudioSource* s = audioSource.get()) {
        s->spatialBlend = spatialBlend;
        s->minDistance = minAudioDistance;
        s->maxDistance = maxAudioDistance;
        s->rolloffMode = engine::AudioRolloffMode::Linear;
    }
    if (autoAssignRole) RollRole();
    // The draw happens only for zombies during a base-defence wave; at the default 0.7, about
    // seven in ten of them go for mini bases.
    priorizarMiniBase = RegistrosNpc::oleadaDefiendeBasesActiva && npcClass == NPC_Class::Zombie &&
                        engine::Random::value() < RegistrosNpc::probabilidadAtacarMiniBase;
    // Still false during the first onEnable, which therefore starts nothing; setting it earlier
    // would leave two thinking loops running.
    iniciado_ = true;
    // Must follow the choice of priorizarMiniBase, which decides the list that the structure
    // search reads.
    ScanForEnemyNPCs();
    IniciarLlamadasRepetidas();
    startRoutine(RutinaSpawn());
    startRoutine(RutinaPensar());
}

// The local scan ran once already at start; a re-enable gets its first one on the period.
void Scr_BasicNPC::IniciarLlamadasRepetidas() {
    // A period of zero or less switches a scan off, here and for the three below.
    if (enemyScanInterval > 0)
        invokeRepeating("ScanForEnemyNPCs", enemyScanInterval, enemyScanInterval,
                        [this] { ScanForEnemyNPCs(); });
    if (globalStructureScanInterval > 0)
        invokeRepeating("ScanGlobalStructure", 1.0f, globalStructureScanInterval,
                        [this] { ScanGlobalStructure(); });
    if (indicatorScanInterval > 0)
        invokeRepeating("TryRunGroupIndicatorScan", 1.0f, indicatorScanInterval,
                        [this] { TryRunGroupIndicatorScan(); });
    if (npcStatsData && npcStatsData->hasSpeedAura && npcStatsData->auraInterval > 0)
        invokeRepeating("EmitSpeedAura", 1.0f, npcStatsData->auraInterval, [this] { EmitSpeedAura(); });
}

// Both references are set or cleared together. AntesDeElegir calls this again while either is
// missing, so a player who appears later is still found.
void Scr_BasicNPC::BuscarJugadorEnemigo() {
    Scr_PlayerStats* p = npc_comun::PrimerJugadorDe(EnemyClass());
    playerStats = p;
    playerTransform = p ? &p->transform() : nullptr;
}

void Scr_BasicNPC::IniciarAggro() { npc_comun::IniciarAggro(*this); }

IEstructuraAtacable* Scr_BasicNPC::EstructuraMasCercana(float limite) const {
    const auto& fuente = priorizarMiniBase ? RegistrosNpc::AllMiniBases : RegistrosNpc::AllStructures;
    return MasCercano(fuente, transform().position(), limite, [this](IEstructuraAtacable& e) {
        return e.GetTeamClass() == EnemyClass() && SigueEnJuego(e);
    });
}

// Ordinary structures pass unconditionally; only an NPC that hunts mini bases asks whether its
// target is active and undestroyed.
bool Scr_BasicNPC::SigueEnJuego(const IEstructuraAtacable& e) const {
    return !priorizarMiniBase || (e.EstaActiva() && !e.EstaDestruida());
}

void Scr_BasicNPC::ScanForEnemyNPCs() {
    if (isAggro) return;
    const glm::vec3 pos = transform().position();
    if (!onlyAttackStructures && !priorizarMiniBase) {
        // Finding nobody leaves the earlier candidate in place; DistanciaCandidato drops it once
        // it is out of range.
        if (Scr_BasicNPC* n = MasCercanoDeClase(pos, distanceToDetect, EnemyClass(), this, vecinos_))
            targetNPC = n;

        if (Scr_Plant* p = MasCercano(RegistrosNpc::AllPots, pos, distanceToDetect, [this](Scr_Plant& x) {
                return x.data && x.data->plantClass == EnemyClass();
            }))
            targetPot = p;
    }
    // Only a structure found here is local: with none, a far one from the global scan stays the target.
    if (IEstructuraAtacable* e = EstructuraMasCercana(distanceToDetect)) {
        targetEstructura = e;
        targetIsGlobal = false;
    }
}

void Scr_BasicNPC::ScanGlobalStructure() {
    // A current target of any kind, the attraction zone included, keeps this scan from running.
    if (isAggro || currentTarget) return;
    if (IEstructuraAtacable* e = EstructuraMasCercana(kInfinito)) {
        targetEstructura = e;
        // Set here and not left to the next tick: AntesDeElegir forgets every candidate of an NPC
        // without a current target, so the structure just found would be lost.
        currentTarget = e->ObtenerTransform();
        targetIsGlobal = true;
    }
}

void Scr_BasicNPC::ActualizarAggro(float dt) { npc_comun::ActualizarAggro(*this, dt); }

// Can be called repeatedly, since a zero id means nothing is held. The id is kept apart from the
// reference because a destroyed bean can no longer supply it, and the map entry may already be
// gone after a match reset.
void Scr_BasicNPC::LiberarFrijol() {
    if (frijolId_ != 0) {
        auto it = RegistrosNpc::BeanChasers.find(frijolId_);
        if (it != RegistrosNpc::BeanChasers.end()) {
            // A bean that is gone takes its count with it.
            if (!targetBean || it->second < 2)
                RegistrosNpc::BeanChasers.erase(it);
            else
                --it->second;
        }
    }
    targetBean = nullptr;
    frijolId_ = 0;
}

// True when the lure decided the target.
bool Scr_BasicNPC::EvaluarFrijol() {
    const glm::vec3 pos = transform().position();
    // An empty reference means either no bean yet or one that has vanished, so the old count is
    // released before a new bean is sought.
    if (!targetBean) {
        LiberarFrijol();
        Scr_BombaDeFrijol* mejor =
            MasCercano(Scr_BombaDeFrijol::AllBeans(), pos, beanDetectionRadius, [this](Scr_BombaDeFrijol& b) {
                auto it = RegistrosNpc::BeanChasers.find(b.gameObject().id());
                // A bean without an entry has no chasers yet. With a maximum of 3, one that has 2
                // still accepts this NPC and one that has 3 is passed over.
                return it == RegistrosNpc::BeanChasers.end() || it->second < maxNPCsPerBean;
            });
        if (!mejor) return false;
        targetBean = mejor;
        frijolId_ = mejor->gameObject().id();
        currentTarget = &mejor->transform();
        // The map creates a missing entry at zero, so the first chaser brings it to 1.
        ++RegistrosNpc::BeanChasers[frijolId_];
        return true;
    }
    // A bean that is out of reach frees its place, and this tick goes on to the ordinary
    // candidates; another bean is sought on the next tick at the earliest.
    if (glm::distance(pos, targetBean->transform().position()) > beanDetectionRadius) {
        LiberarFrijol();
        return false;
    }
    currentTarget = &targetBean->transform();
    return true;
}

// Settles the target in order of precedence: a target held by aggro, a lure bean for zombies, the
// nearest local candidate, the distant structure, then the attraction zone.
void Scr_BasicNPC::ElegirObjetivo() {
    const bool soloEstructuras = onlyAttackStructures || priorizarMiniBase;
    // Cleared before AntesDeElegir, whose result would otherwise let aggro hold a target that
    // isn't a structure.
    if (soloEstructuras) isAggro = false;
    const bool aggro =
        npc_comun::AntesDeElegir(*this, &Scr_BasicNPC::playerStats, [this] { BuscarJugadorEnemigo(); });
    // A held lure place goes with the other candidates.
    if (!currentTarget) LiberarFrijol();
    if (aggro) return;
    if (npcClass == NPC_Class::Zombie && !soloEstructuras && EvaluarFrijol()) return;

    float dJugador = kInfinito, dNpc = kInfinito, dPlanta = kInfinito;
    if (soloEstructuras) {
        targetNPC = nullptr;
        targetPot = nullptr;
        LiberarFrijol();
    } else {
        dJugador = npc_comun::DistanciaJugador(transform(), playerTransform.get(), playerStats.get());
        dNpc = npc_comun::DistanciaCandidato(*this, targetNPC);
        dPlanta = npc_comun::DistanciaCandidato(*this, targetPot);
    }
    // A fallen mini base stays listed and no scan replaces it while none is left near, so it is dropped
    // here or the NPC would stand on its ruins for the rest of the wave.
    if (IEstructuraAtacable* e = targetEstructura.get(); e && !SigueEnJuego(*e)) targetEstructura = nullptr;
    // This call can drop the structure or turn a global one local, so targetEstructura and
    // targetIsGlobal are read only afterwards. With a detection range of 20, a global structure at
    // 15 becomes local, one at 60 stays global, and a local one at 25 is dropped.
    const float dEstructura = npc_comun::DistanciaEstructura(*this);
    IEstructuraAtacable* estructura = targetEstructura.get();

    // The order of the offers settles ties: player, NPC, structure, plant.
    npc_comun::Eleccion eleccion(distanceToDetect);
    eleccion.Considerar(dJugador, playerTransform.get());
    if (Scr_BasicNPC* n = targetNPC.get()) eleccion.Considerar(dNpc, &n->transform());
    // A global structure is left out of the contest and serves only as the fallback below.
    if (estructura && !targetIsGlobal) eleccion.Considerar(dEstructura, estructura->ObtenerTransform());
    if (Scr_Plant* p = targetPot.get()) eleccion.Considerar(dPlanta, &p->transform());
    currentTarget = eleccion.Elegido();

    if (!currentTarget && targetIsGlobal && estructura) currentTarget = estructura->ObtenerTransform();
    engine::Transform* zona = RegistrosNpc::zonaAtraccion.get();
    if (!currentTarget && zona) currentTarget = zona;
    isTargetZona = zona && currentTarget == zona;
}

engine::Routine Scr_BasicNPC::RutinaPensar() {
    // Restarting the clock makes the first step zero, so time spent disabled doesn't run down the
    // aggro timer.
    ultimoTick_ = engine::Time::timeAsDouble();
    while (!isDead) {
        const double ahora = engine::Time::timeAsDouble();
        // Measures the time really elapsed, as a wait can overrun its 0.3 seconds. Subtracting as
        // doubles keeps small steps exact late in a long session.
        const float dt = static_cast<float>(ahora - ultimoTick_);
        ultimoTick_ = ahora;
        ActualizarAggro(dt);
        ElegirObjetivo();
        // Aggro and target choice go on while the NPC is frozen or spawning; only moving and
        // attacking wait.
        if (!isFrozen && !isSpawning) {
            PasoDeMovimiento(dt);
            PasoDeAtaque();
        }
        co_await engine::wait::seconds(0.3);
    }
}
