/*
 * Creates the NPCs of a wave at chosen spawn points and keeps the count of those alive.
 * IniciarOleada must set the wave's type and number before SpawnWaveTotal picks points and spawns
 * at them, all together or in phases that wait for enough deaths. A separate drip adds small
 * batches until it is stopped. Both paths end in SpawnNPC, which scales the NPC, follows its death
 * and raises OnZombiesActualizado. currentNPCs_ is the shared brake: spawning holds back once it
 * reaches maxNPCsGlobal.
 */
#include "match/Scr_NPCSpawner.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "combat/Scr_SpawnIndicator.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/rect_transform.h"
#include "match/SpawnComun.h"

namespace {
// Seconds between two checks of how many NPCs of the phase are dead.
constexpr float kEsperaPuntoDos = 0.2f;
// Seconds of rest after enough have died, before the next phase begins.
constexpr float kEsperaEntreFases = 0.5f;

// Nearest whole number, halves to even, of a float32 product; saturates instead of overflowing.
int Redondear(float v) {
    const float r = std::nearbyint(v);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // instead of reaching the cast.
    if (!(r > static_cast<float>(INT_MIN))) return INT_MIN;
    // INT_MAX becomes 2147483648 as a float, one more than an int can hold, so equality must
    // saturate too.
    if (r >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}

// Uniform whole number in [lo, hi], both ends included.
int EnteroEntre(int lo, int hi) { return hi <= lo ? lo : engine::Random::range(lo, hi + 1); }
}  // namespace

// The difficulty is read once here; the cap and all later multipliers use this stored
// configuration.
void Scr_NPCSpawner::awake() {
    cfgDificultad = Scr_GameDifficultyManager::ObtenerConfig(Scr_GameDifficultyManager::DificultadActual());
    maxNPCsGlobal = CalcularMaximoGlobal();
}

// Adds up the maxima of all points and scales the sum by the difficulty, with at least 1 so that
// something can spawn. Maxima 4 and 6 with a factor of 1.25 give 12.5, which rounds to the even
// 12.
int Scr_NPCSpawner::CalcularMaximoGlobal() const {
    long suma = 0;
    for (const DatosPuntoSpawn& p : listaPuntosSpawn) suma += p.maxNPCs;
    return std::max(1, Redondear(static_cast<float>(suma) * cfgDificultad.multiplicadorCantidadNPCs));
}

// Clears the cancel flag as well; if it stayed set, the spawn routines of the new wave would
// return at once.
void Scr_NPCSpawner::IniciarOleada(TipoOleada tipo, int numeroOleada) {
    waveCount = numeroOleada;
    tipoOleadaActual = tipo;
    spawnedNPCsTotal_ = 0;
    cancelarSpawnActual = false;
    // A dead NPC whose body is still fading no longer counts; living ones from earlier waves do.
    std::erase_if(npcsActivos, [](const engine::Ref<Scr_BasicNPC>& r) { return !r || r->isDead; });
    // Living NPCs from earlier waves keep taking up room under the cap, while the spawned total
    // starts again from 0.
    currentNPCs_ = static_cast<int>(npcsActivos.size());
}

// Returns positions in listaPuntosSpawn, not points, so the results can be used directly as
// indices there and in indicesPuntosUltimosUsados.
std::vector<int> Scr_NPCSpawner::ObtenerIndicesValidos() const {
    std::vector<int> v;
    for (std::size_t i = 0; i < listaPuntosSpawn.size(); ++i)
        if (listaPuntosSpawn[i].posicion) v.push_back(static_cast<int>(i));
    return v;
}

// Decides how many points to use and returns a shuffled list whose first k entries are the ones to
// take; the list may be longer than k. With 5 valid points, a minimum of 2 and a maximum of 3, k
// is 2 or 3. With no valid point k is 0.
Scr_NPCSpawner::Seleccion Scr_NPCSpawner::SeleccionarCandidatos(const std::vector<int>& validos) {
    Seleccion s;
    const int n = static_cast<int>(validos.size());
    const int lo = minPuntosActivos < 1 ? 1 : std::min(minPuntosActivos, n);
    const int hi = maxPuntosActivos < lo ? lo : std::min(maxPuntosActivos, n);
    // Never more points than there are.
    s.k = std::min(EnteroEntre(lo, hi), n);
    // Points of the previous wave are left out when there are more points than needed. If fewer
    // than k fresh ones remain, all valid points come back in: with 5 points, 3 just used and k =
    // 3, only 2 are fresh, so all 5 compete.
    if (!indicesPuntosUltimosUsados.empty() && n > s.k) {
        for (int i : validos)
            if (!indicesPuntosUltimosUsados.contains(i)) s.candidatos.push_back(i);
        if (static_cast<int>(s.candidatos.size()) < s.k) s.candidatos = validos;
    } else {
        s.candidatos = validos;
    }
    // Fisher-Yates shuffle: each place swaps with a random one at or before it, so every order is
    // equally likely.
    for (int i = static_cast<int>(s.candidatos.size()) - 1; i >= 1; --i)
        std::swap(s.candidatos[static_cast<std::size_t>(i)],
                  s.candidatos[static_cast<std::size_t>(engine::Random::range(0, i + 1))]);
    return s;
}

// The roll plus bonus is cut to 80 % in elite and bastion waves, then scaled by difficulty,
// rounding after each step. A roll of 4 with bonus 2 in an elite wave gives 4.8, so 5; a factor of
// 1.5 makes 7.5, so 8. The result is at least 1.
int Scr_NPCSpawner::CantidadASpawnear(const DatosPuntoSpawn& punto, int bonus) {
    int c = EnteroEntre(punto.minNPCs, punto.maxNPCs) + bonus;
    if (tipoOleadaActual == TipoOleada::EliteWave || tipoOleadaActual == TipoOleada::BastionWave)
        c = std::max(1, Redondear(static_cast<float>(c) * 0.8f));
    return std::max(1, Redondear(static_cast<float>(c) * cfgDificultad.multiplicadorCantidadNPCs));
}

// Moves from the base to the advanced phase size by a chance that grows with the wave. With
// waveInicioEscalado 5 and waveEscaladoFijo 15, wave 5 uses the base, wave 10 has a 50 % chance of
// the advanced size, and from wave 15 on it is certain.
int Scr_NPCSpawner::CalcularPuntosPorFase() {
    int p = puntosPorFaseBase;
    if (waveCount >= waveEscaladoFijo && waveCount > waveInicioEscalado) {
        p = puntosPorFaseAvanzado;
    } else if (waveCount > waveInicioEscalado) {
        const float t = waveEscaladoFijo == waveInicioEscalado
                            ? 0.0f
                            : std::clamp(static_cast<float>(waveCount - waveInicioEscalado) /
                                             static_cast<float>(waveEscaladoFijo - waveInicioEscalado),
                                         0.0f, 1.0f);
        if (t > engine::Random::value()) p = puntosPorFaseAvanzado;
    }
    // A phase of no points would never end the wave's spawning.
    return std::max(1, p);
}

// Ends when the spawning ends, not when the NPCs are dead. The previous points may be cleared only
// after the selection has read them; the spawn routines then fill the set again with the points
// they use.
engine::Routine Scr_NPCSpawner::SpawnWaveTotal() {
    Seleccion s = SeleccionarCandidatos(ObtenerIndicesValidos());
    indicesPuntosUltimosUsados.clear();
    // One more NPC per point every three waves: wave 2 adds 0, wave 7 adds 2.
    const int bonus = waveCount / 3;
    engine::RoutineHandle h;
    if (tipoOleadaActual == TipoOleada::BombaWave) {
        const int n = static_cast<int>(s.candidatos.size());
        // std::clamp needs its upper bound to be no lower than 1, so an empty candidate list is
        // handled apart. The first shuffled candidate becomes the bomb point, and -1 means there
        // is none.
        const int k = n == 0 ? 0 : std::clamp(puntosActivosBombaWave, 1, n);
        h = startRoutine(SpawnDirecto(s.candidatos, k, bonus, k > 0 ? s.candidatos[0] : -1));
    } else if (activarMiniOleadas && s.k > 1) {
        h = startRoutine(SpawnEnFases(s.candidatos, s.k, bonus));
    } else {
        h = startRoutine(SpawnDirecto(s.candidatos, s.k, bonus, -1));
    }
    co_await engine::wait::routine(h);
}

// Spawns one NPC at a time with a pause after each. Reaching the cap ends this point's batch for
// good; it does not wait for room. The point is looked up again on every turn because its
// transform may vanish during a pause.
engine::Routine Scr_NPCSpawner::SpawnEnPunto(int indice, int c) {
    if (tipoOleadaActual == TipoOleada::ContrarrelojWave) c += 1;
    if (tipoOleadaActual == TipoOleada::HordeWave) c *= 2;
    // The factor scales the pause, so a value below 1 spawns faster: 0.5 seconds times 0.8 is 0.4.
    const float espera = timeBetweenSpawns * cfgDificultad.multiplicadorVelocidadSpawn;
    for (int i = 0; i < c; ++i) {
        if (cancelarSpawnActual || currentNPCs_ >= maxNPCsGlobal) co_return;
        const DatosPuntoSpawn& p = listaPuntosSpawn[static_cast<std::size_t>(indice)];
        const engine::Transform* t = p.posicion.get();
        if (!t) co_return;
        engine::GameObject* o = SpawnNPC(*t, p.radioSpawn, indice, nullptr);
        // A null result is stored too; MuertosDeFase counts it as dead, so a failed spawn cannot
        // hold up the next phase.
        if (faseAbierta_) npcsFase_.push_back(o);
        co_await engine::wait::seconds(espera);
    }
}

// Spawns a single NPC, whatever the wave number. If prefabNPCBomba is not set, SpawnNPC gets null
// and picks from the normal list instead.
engine::Routine Scr_NPCSpawner::SpawnPuntoBomba(int indice) {
    const DatosPuntoSpawn& p = listaPuntosSpawn[static_cast<std::size_t>(indice)];
    if (currentNPCs_ < maxNPCsGlobal)
        if (const engine::Transform* t = p.posicion.get())
            SpawnNPC(*t, p.radioSpawn, indice, prefabNPCBomba.get());
    co_await engine::wait::nextFrame();
}

// The list is taken by value because the routine outlives the call that started it. All k points
// are started first and only then awaited, so they spawn side by side and the slowest one sets the
// duration.
engine::Routine Scr_NPCSpawner::SpawnDirecto(std::vector<int> candidatos, int k, int bonus, int indiceBomba) {
    if (k < 1) co_return;
    MostrarIndicadoresEnPuntos(candidatos, k, indiceBomba);
    bufferPendientesDirecto.clear();
    for (int i = 0; i < k; ++i) {
        if (cancelarSpawnActual) co_return;
        const int idx = candidatos[static_cast<std::size_t>(i)];
        indicesPuntosUltimosUsados.insert(idx);
        bufferPendientesDirecto.push_back(
            idx == indiceBomba
                ? startRoutine(SpawnPuntoBomba(idx))
                : startRoutine(SpawnEnPunto(
                      idx, CantidadASpawnear(listaPuntosSpawn[static_cast<std::size_t>(idx)], bonus))));
    }
    for (std::size_t i = 0; i < bufferPendientesDirecto.size(); ++i)
        co_await engine::wait::routine(bufferPendientesDirecto[i]);
}

// Counts as dead whatever was planned but not spawned, was destroyed, or is marked dead while its
// body remains. With 6 planned, 5 spawned and 2 of those dead the result is 1 + 2 = 3. Without the
// first part, a phase cut short by the cap could wait for deaths that cannot come.
int Scr_NPCSpawner::MuertosDeFase(int planeados) const {
    int muertos = planeados - static_cast<int>(npcsFase_.size());  // planned but never spawned
    for (const engine::Ref<engine::GameObject>& r : npcsFase_) {
        const engine::GameObject* o = r.get();
        if (!o || o->destroyed()) {
            ++muertos;
        } else if (const auto* b = o->getComponent<Scr_BasicNPC>()) {
            muertos += b->isDead ? 1 : 0;
        } else if (const auto* c = o->getComponent<Scr_NpcBrain>()) {
            muertos += c->isDead ? 1 : 0;
        }
    }
    return std::clamp(muertos, 0, planeados);
}

// Takes the first k candidates in slices of p: k = 5 and p = 2 give phases of 2, 2 and 1 points.
// Each phase but the last waits for enough deaths before the next one starts.
engine::Routine Scr_NPCSpawner::SpawnEnFases(std::vector<int> candidatos, int k, int bonus) {
    const int p = CalcularPuntosPorFase();
    for (int inicio = 0; inicio < k; inicio += p) {
        if (cancelarSpawnActual) co_return;
        const int fin = std::min(k, inicio + p);
        std::vector<int> fase(candidatos.begin() + inicio, candidatos.begin() + fin);
        MostrarIndicadoresEnPuntos(fase, -1, -1);
        int planeados = 0;
        bufferCorrutinasFase.clear();
        npcsFase_.clear();
        // While this is set, SpawnEnPunto records its NPCs in npcsFase_. The list is kept after
        // the flag drops because the wait below still reads it.
        faseAbierta_ = true;
        for (int idx : fase) {
            indicesPuntosUltimosUsados.insert(idx);
            const int c = CantidadASpawnear(listaPuntosSpawn[static_cast<std::size_t>(idx)], bonus);
            planeados += c;
            bufferCorrutinasFase.push_back(startRoutine(SpawnEnPunto(idx, c)));
        }
        for (std::size_t i = 0; i < bufferCorrutinasFase.size(); ++i)
            co_await engine::wait::routine(bufferCorrutinasFase[i]);
        faseAbierta_ = false;
        if (fin >= k) break;
        // Rounded up, so a part of an NPC counts as a whole one: 0.5 of 5 planned is 2.5, which
        // asks for 3 deaths.
        const int necesarios =
            static_cast<int>(std::ceil(porcentajeParaActivarSiguiente * static_cast<float>(planeados)));
        while (true) {
            // Checked on every turn so that a cancelled wave does not stay here waiting for
            // deaths.
            if (cancelarSpawnActual) co_return;
            if (MuertosDeFase(planeados) >= necesarios) break;
            co_await engine::wait::seconds(kEsperaPuntoDos);
        }
        co_await engine::wait::seconds(kEsperaEntreFases);
    }
}

void Scr_NPCSpawner::NotificarZombies() { OnZombiesActualizado.raise(currentNPCs_, spawnedNPCsTotal_); }

// Sets the count straight to 0 and raises no event itself; a caller that needs listeners updated
// can use NotificarZombies.
void Scr_NPCSpawner::ForzarLimpiezaNPCs() {
    for (const engine::Ref<Scr_BasicNPC>& r : npcsActivos)
        if (Scr_BasicNPC* n = r.get()) engine::destroy(n->gameObject());
    npcsActivos.clear();
    currentNPCs_ = 0;
}

void Scr_NPCSpawner::OnNPCDied() {
    // Held at 0 because a death can still be reported after the count was reset.
    currentNPCs_ = std::max(0, currentNPCs_ - 1);
    OnZombiesActualizado.raise(currentNPCs_, spawnedNPCsTotal_);
}

// The subscription holds a Ref and not a bare this, since the NPC may die after the spawner is
// gone.
void Scr_NPCSpawner::Seguir(Scr_BasicNPC& npc) {
    npcsActivos.push_back(&npc);
    npc.OnDeath.add([self = engine::Ref<Scr_NPCSpawner>(this)] {
        if (Scr_NPCSpawner* s = self.get()) s->OnNPCDied();
    });
}

// Adds an NPC made elsewhere to both counts. It is taken in even when the cap is reached, and then
// holds back this spawner's own spawning; it gets no variation or wave modifiers here.
void Scr_NPCSpawner::RegistrarNPCExterno(Scr_BasicNPC* npc) {
    if (!npc) return;
    ++currentNPCs_;
    ++spawnedNPCsTotal_;
    Seguir(*npc);
    OnZombiesActualizado.raise(currentNPCs_, spawnedNPCsTotal_);
}

// Stops a running drip first, so that two never run at once. The wave number and the totals are
// kept.
void Scr_NPCSpawner::IniciarGoteo() {
    DetenerGoteo();
    tipoOleadaActual = TipoOleada::Normal;
    corrutinaGoteo = startRoutine(RutinaGoteo());
}

void Scr_NPCSpawner::DetenerGoteo() {
    if (corrutinaGoteo) stopRoutine(corrutinaGoteo);
    corrutinaGoteo = {};
}

// The first batch comes at once, and the loop ends only when it is stopped or if no point was
// valid at the start. A full field shortens or skips a batch, and the routine tries again after
// the interval.
engine::Routine Scr_NPCSpawner::RutinaGoteo() {
    const std::vector<int> validos = ObtenerIndicesValidos();
    if (validos.empty()) co_return;
    while (true) {
        for (int i = 0; i < npcsPorTandaGoteo && currentNPCs_ < maxNPCsGlobal; ++i) {
            const int idx =
                validos[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(validos.size())))];
            const DatosPuntoSpawn& p = listaPuntosSpawn[static_cast<std::size_t>(idx)];
            if (const engine::Transform* t = p.posicion.get()) SpawnNPC(*t, p.radioSpawn, idx, nullptr);
        }
        co_await engine::wait::seconds(intervaloEntreTandasGoteo);
    }
}

// ---- One NPC ----

const engine::GameObject* Scr_NPCSpawner::SeleccionarPrefabAleatorio() const {
    // Heavy entries lose their lead by one every 5 waves from wave 15.
    const int r = std::max(0, (waveCount - 10) / 5);
    // Wave 22 gives (22 - 10) / 5 = 2 in whole numbers; early waves would go negative, so they are
    // held at 0.
    return spawn_comun::ElegirPlantilla(listaPrefabsNPC, r);
}

// Returns null, with both counts unchanged, when no template can be found. A forced template skips
// the weighted choice.
engine::GameObject* Scr_NPCSpawner::SpawnNPC(const engine::Transform& punto, float radio, int indice,
                                             const engine::GameObject* forzado) {
    (void)indice;
    const glm::vec3 pos = spawn_comun::PuntoEnDisco(punto, radio);
    const engine::GameObject* plantilla = forzado ? forzado : SeleccionarPrefabAleatorio();
    if (!plantilla) {
        engine::Log::warning("[Scr_NPCSpawner] " + gameObject().name +
                             ": ninguna entrada de listaPrefabsNPC tiene plantilla; no se crea el NPC.");
        return nullptr;
    }
    engine::GameObject& o = engine::instantiate(*plantilla, pos, punto.rotation());
    ++currentNPCs_;
    ++spawnedNPCsTotal_;
    if (Scr_BasicNPC* npc = o.getComponent<Scr_BasicNPC>()) {
        AplicarVariacionBase(*npc, o);
        // Must follow the base variation: its factors multiply the varied stats, and the elite
        // scale replaces the varied one.
        AplicarModificadoresOleada(*npc, o);
        Seguir(*npc);
    } else if (Scr_NpcBrain* brain = o.getComponent<Scr_NpcBrain>()) {
        // This kind of NPC only has its death counted; it gets no variation or wave modifiers.
        brain->OnDeath.add([self = engine::Ref<Scr_NPCSpawner>(this)] {
            if (Scr_NPCSpawner* s = self.get()) s->OnNPCDied();
        });
    }
    OnZombiesActualizado.raise(currentNPCs_, spawnedNPCsTotal_);
    return &o;
}

// Works on a copy because a definition can be shared, and changing it in place would alter other
// NPCs using it. Health stays at least 1, while damage may fall to 0. The bonus is added after
// scaling: damage 20 times 0.5 plus 10 gives 20.
engine::DefinitionRef<Scrb_NpcStats> Scr_NPCSpawner::ClonarYModificarStats(const Scrb_NpcStats& definicion,
                                                                           float multiVida, float multiDanio,
                                                                           int bonusDanio) {
    auto copia = std::make_shared<Scrb_NpcStats>(definicion);
    copia->maxHealth = std::max(1, Redondear(static_cast<float>(definicion.maxHealth) * multiVida));
    const long danio =
        static_cast<long>(Redondear(static_cast<float>(definicion.damage) * multiDanio)) + bonusDanio;
    copia->damage = static_cast<int>(std::clamp<long>(danio, 0, INT_MAX));
    return copia;
}

// Changes the NPC's own speed and its navigation agent together so they stay in step. Calls stack:
// a variation of 1.1 and the elite 1.35 give 1.485.
void Scr_NPCSpawner::AplicarMultiplicadorVelocidad(Scr_BasicNPC& npc, float mult) {
    npc.moveSpeed *= mult;
    if (engine::NavMeshAgent* a = npc.gameObject().getComponent<engine::NavMeshAgent>()) a->speed *= mult;
}

// Each trait gets its own random factor around 1; a variacionVida of 0.1 gives 0.9 to 1.1. The
// difficulty factor for health and damage is applied here as well, so turning activarVariacionBase
// off also leaves that out.
void Scr_NPCSpawner::AplicarVariacionBase(Scr_BasicNPC& npc, engine::GameObject& objeto) {
    if (!activarVariacionBase) return;
    const float s = 1.0f + engine::Random::range(-variacionEscala, variacionEscala);
    objeto.transform().setLocalScale({s, s, s});
    const float v = 1.0f + engine::Random::range(-variacionVida, variacionVida);
    const float d = 1.0f + engine::Random::range(-variacionDanio, variacionDanio);
    if (npc.npcStatsData) {
        npc.npcStatsData = ClonarYModificarStats(*npc.npcStatsData, v * cfgDificultad.multiplicadorStatsNPCs,
                                                 d * cfgDificultad.multiplicadorStatsNPCs, 0);
        // The maximum has just changed, so current health is set again to start the NPC full.
        npc.currentHealth = npc.npcStatsData->maxHealth;
    }
    AplicarMultiplicadorVelocidad(npc, 1.0f + engine::Random::range(-variacionVelocidad, variacionVelocidad));
}

void Scr_NPCSpawner::AplicarModificadoresOleada(Scr_BasicNPC& npc, engine::GameObject& objeto) {
    auto copiar = [&npc](float vida, float danio, int bonus) {
        if (!npc.npcStatsData) return;
        npc.npcStatsData = ClonarYModificarStats(*npc.npcStatsData, vida, danio, bonus);
        npc.currentHealth = npc.npcStatsData->maxHealth;
    };
    switch (tipoOleadaActual) {
        case TipoOleada::EliteWave:
            objeto.transform().setLocalScale({1.5f, 1.5f, 1.5f});
            copiar(1, 1, 10);
            AplicarMultiplicadorVelocidad(npc, 1.35f);
            break;
        case TipoOleada::HordeWave:
            // Half health and damage go with the doubled number of NPCs in SpawnEnPunto.
            copiar(0.5f, 0.5f, 0);
            break;
        case TipoOleada::BastionWave:
            AplicarMultiplicadorVelocidad(npc, 0.9f);
            break;
        case TipoOleada::ContrarrelojWave:
            AplicarMultiplicadorVelocidad(npc, 1.25f);
            break;
        default:
            break;
    }
}

// A negative count means every index, as the phases use it; otherwise only the first count entries
// are marked, matching the points that SpawnDirecto will use.
void Scr_NPCSpawner::MostrarIndicadoresEnPuntos(const std::vector<int>& indices, int count, int indiceBomba) {
    if (!activarIndicadores) return;
    const int n =
        count < 0 ? static_cast<int>(indices.size()) : std::min(count, static_cast<int>(indices.size()));
    const engine::Color color = tipoOleadaActual != TipoOleada::Normal ? colorEspecial : colorNormal;
    for (int i = 0; i < n; ++i) {
        const int idx = indices[static_cast<std::size_t>(i)];
        if (idx < 0 || idx >= static_cast<int>(listaPuntosSpawn.size())) continue;
        const engine::Transform* t = listaPuntosSpawn[static_cast<std::size_t>(idx)].posicion.get();
        if (!t) continue;
        // The bomb point falls back to the normal icon when no bomb icon is set; with no icon at
        // all the point gets no indicator.
        const engine::SpriteHandle icono =
            idx == indiceBomba && iconoIndicadorBomba ? iconoIndicadorBomba : iconoIndicador;
        if (!icono) continue;
        engine::GameObject& o = engine::GameObject::create("SpawnIndicator");
        o.transform().setPosition(t->position());
        o.addComponent<Scr_SpawnIndicator>().Inicializar(
            icono, canvasIndicadores.get(), nullptr, false, alturaIndicador, color, tiempoVisibleIndicador,
            tiempoFadeIndicador, tamanoBase, distanciaDesvanecer);
    }
}
