/*
 * Runs a match as one long routine: rest, wave, wait for the zombies to die, coins, choice of the
 * next type, and round again until the wave limit or a loss. A raised structure starts the loop
 * and a destroyed one stops every routine, after which the cleanup does what the interrupted
 * routines could not. Events fill per-wave counters that are zeroed when a wave starts and read
 * after it to set the next rest. The next type is drawn one wave ahead, so the rest before a rush
 * wave can be skipped.
 */
#include "match/Scr_WaveManager.h"

#include <algorithm>
#include <cmath>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/ui/canvas.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PlayerCoins.h"

namespace {
constexpr float kEsperaPuntoDos = 0.2f;
constexpr float kEsperaFinOleada = 2.0f;
// A wave holds for at most 300 s of checks of 0.2 s each; the checks are counted, not their time summed.
constexpr int kChequeosMaximos = 1500;
constexpr int kLapidasPorGrupo = 2;
}  // namespace

engine::Ref<Scr_WaveManager> Scr_WaveManager::instance_;
const bool Scr_WaveManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_WaveManager* Scr_WaveManager::Instance() { return instance_.get(); }

// The first manager of the scene wins; a later one removes its own object.
void Scr_WaveManager::awake() {
    if (!engine::claimFirstInstance(instance_, *this, false)) return;
    IFuenteDeOleadas::Registrar(*this);
    // The scene's manager hears every player's damage and hands it to the manager the player is wired
    // to, when it is (that one may never wake: an editor link off the scene), else keeps it.
    const engine::Ref<Scr_WaveManager> self(this);
    dañoDeJugador_ =
        Scr_PlayerStats::OnAlgunJugadorDañado.add([self](Scr_PlayerStats& jugador, float cantidad) {
            Scr_WaveManager* propio = self.get();
            // A handler whose manager is gone, or is not the scene's current one, does nothing.
            if (!propio || propio != Instance()) return;
            Scr_WaveManager* destino = jugador.waveManager ? jugador.waveManager.get() : propio;
            destino->NotificarDanioRecibido(cantidad);
        });
    // This handle is also the mark of the scene's own manager: onDestroy tests it before resetting
    // the match state, and a duplicate never gets this far.
    muerteDeNpc_ = EventosDeCombate::OnNpcMuerto.add([self] {
        if (Scr_WaveManager* propio = self.get(); propio && propio == Instance()) propio->NotificarKill();
    });
}

// What a lost match left class-wide (a defend-the-bases flag, the zone, lures and slots) must not reach
// the next one: cleared when a manager starts and when the scene's manager goes.
void Scr_WaveManager::start() {
    RegistrosNpc::ReiniciarEstadoDePartida();
    // Looked up before the loop source is added below, so the source for one-shot sounds cannot
    // turn out to be the looping one.
    audioSource = getComponent<engine::AudioSource>();
    spawner = getComponent<Scr_NPCSpawner>();
    engine::AudioSource& loop = gameObject().addComponent<engine::AudioSource>();
    loop.loop = true;
    loop.playOnAwake = false;
    audioSourceLoop = loop;
    if (Scr_NPCSpawner* sp = spawner.get())
        subSpawner_ = sp->OnZombiesActualizado.add(
            [this](int vivos, int total) { OnZombiesActualizado.raise(vivos, total); });
    estructurasCache.clear();
    for (EstructuraSalud* e : engine::findAll<EstructuraSalud>()) estructurasCache.push_back(e);
    // Must come before the first type is drawn, because DeterminarTipoOleada reads the
    // special-wave bonus set here.
    AplicarDificultad();
    AplicarLimiteOleadas();
    tipoOleadaSiguiente = DeterminarTipoOleada(1);
    subLevantada_ = EstructuraSalud::OnEstructuraLevantada.add([this] { IniciarJuego(); });
    subDestruida_ =
        EstructuraSalud::OnAlgunaEstructuraDestruida.add([this] { ManejarEstructuraDestruida(); });
    subDaniada_ =
        EstructuraSalud::OnAlgunaEstructuraDaniada.add([this] { ManejarDanioEstructuraEnOleadaActual(); });
}

void Scr_WaveManager::onDestroy() {
    // Only the scene's own manager subscribed; a duplicate that removed itself leaves the match alone.
    if (muerteDeNpc_) RegistrosNpc::ReiniciarEstadoDePartida();
    Scr_PlayerStats::OnAlgunJugadorDañado.remove(dañoDeJugador_);
    EventosDeCombate::OnNpcMuerto.remove(muerteDeNpc_);
    EstructuraSalud::OnEstructuraLevantada.remove(subLevantada_);
    EstructuraSalud::OnAlgunaEstructuraDestruida.remove(subDestruida_);
    EstructuraSalud::OnAlgunaEstructuraDaniada.remove(subDaniada_);
    EstructuraSalud::OnAlgunaEstructuraDaniada.remove(subBastion_);
    LimpiarRutinasInterrumpidas();
}

void Scr_WaveManager::NotificarKill() { killsEnOleada++; }

void Scr_WaveManager::NotificarDanioRecibido(float cantidad) { danioRecibidoEnOleada += cantidad; }

void Scr_WaveManager::NotificarEstructuraPerdida() { estructurasPerdidasOleada++; }

void Scr_WaveManager::IniciarJuego() {
    // Dropped on the first raised structure, so that raising another cannot start a second wave
    // loop beside the first.
    EstructuraSalud::OnEstructuraLevantada.remove(subLevantada_);
    if (!juegoPerdido) corrutinaWaveRoutine = startRoutine(WaveRoutine());
}

// One destroyed structure loses the match; the flag makes later ones do nothing and also keeps
// IniciarJuego from starting the loop.
void Scr_WaveManager::ManejarEstructuraDestruida() {
    if (juegoPerdido) return;
    juegoPerdido = true;
    // The wave routine is cut wherever it was waiting, so its own closing steps will not run. The
    // ticking sound, the bastion subscription, the tombstone listeners and half-hidden UI are
    // therefore dealt with below, before the loss is announced.
    stopAllRoutines();
    corrutinaWaveRoutine = {};
    DetenerSonidoLoop();
    EstructuraSalud::OnAlgunaEstructuraDaniada.remove(subBastion_);
    LimpiarRutinasInterrumpidas();
    OnJuegoPerdido.raise();
}

// Used both on a loss and on destruction, so it has to bear being run twice: the lists are then
// empty and uiIniciados_ is 0, which leaves nothing to do.
void Scr_WaveManager::LimpiarRutinasInterrumpidas() {
    QuitarAvisosLapidas();
    lapidasSorteadasEnOleada.clear();
    defiendeBasesEnCurso_ = false;
    // An element caught half way out is taken away at once rather than left shrunk and faded on screen.
    for (std::size_t i = 0; i < uiIniciados_ && i < uiParaOcultarAlCompletar.size(); ++i) {
        engine::GameObject* o = uiParaOcultarAlCompletar[i].get();
        // An inactive element has already finished its exit, since OcultarUIConTransicion ends by
        // deactivating it.
        if (!o || !o->activeSelf()) continue;
        if (auto* g = o->getComponent<engine::CanvasGroup>()) g->alpha = 0;
        o->setActive(false);
    }
    uiIniciados_ = 0;
}

void Scr_WaveManager::ResetearMetricas() {
    killsEnOleada = 0;
    danioRecibidoEnOleada = 0;
    estructurasPerdidasOleada = 0;
    estructuraDaniadaEnOleada = false;
}

// ---- The loop ----

engine::Routine Scr_WaveManager::WaveRoutine() {
    // The first rest uses waveInterval as scaled by the difficulty; the adaptive one needs the
    // figures of a finished wave.
    OnDescansoIniciado.raise(waveInterval);
    co_await RutinaEsperaDescanso(waveInterval);
    while (true) {
        Scr_NPCSpawner* sp = spawner.get();
        if (!sp) co_return;
        const TipoOleada tipo = tipoOleadaSiguiente;
        tipoOleadaActual = tipo;
        // Cleared at the start of a wave and not at its end: CalcularIntervaloAdaptativo still
        // needs the old figures when the rest is chosen, and damage taken during that rest must
        // not count for the new wave.
        ResetearMetricas();
        waveCount++;
        sp->IniciarOleada(tipo, waveCount);
        OnOleadaIniciada.raise(waveCount, tipoOleadaActual, tipoOleadaSiguiente);
        ReproducirSonidoOleada();
        if (tipo == TipoOleada::BastionWave) {
            // Cleared before listening, so only damage from this wave on can spoil the bastion
            // reward.
            bastionEstructuraDaniada = false;
            subBastion_ =
                EstructuraSalud::OnAlgunaEstructuraDaniada.add([this] { ManejarDanioEstructuraEnBastion(); });
        }
        if (tipo == TipoOleada::DefiendeBasesWave) {
            // The flag and the probability are in place before EsperarSpawn starts this wave's
            // spawning.
            defiendeBasesEnCurso_ = true;
            Scr_BasicNPC::SetProbabilidadAtacarMiniBase(probabilidadAtacarMiniBase);
            Scr_BasicNPC::SetOleadaDefiendeBasesActiva(true);
            ActivarMiniBasesAleatorias();
        }

        if (tipo == TipoOleada::ContrarrelojWave) {
            // Has to be false before the spawn starts. The countdown reads it together with the
            // zombie count, because zero zombies while the spawn is still running does not mean
            // the wave is beaten.
            spawnWaveFinalizado = false;
            const engine::RoutineHandle r = startRoutine(sp->SpawnWaveTotal());
            startRoutine(MarcarSpawnFinalizado(r));
            co_await EsperarConContrarreloj();
        } else if (tipo == TipoOleada::TumbasWave) {
            co_await EjecutarTumbasWave();
            co_await EsperarMuerteZombies();
        } else {
            co_await EsperarSpawn();
            co_await EsperarMuerteZombies();
        }

        // EsperarMuerteZombies returns at zero without notifying, so listeners get the final count
        // from here.
        if (Scr_NPCSpawner* s = spawner.get()) s->NotificarZombies();
        // The wave is still open during this pause: the bastion subscription is removed only
        // afterwards, so damage in these two seconds still counts against the reward.
        co_await engine::wait::seconds(kEsperaFinOleada);
        if (tipo == TipoOleada::BastionWave) FinalizarOleadaBastion();
        if (tipo == TipoOleada::DefiendeBasesWave) FinalizarOleadaDefiendeBases();

        // A limit of 0 means endless. With a limit of 10, wave 10 pays the final reward and the
        // routine ends, without the end-of-wave events, sound or healing of the earlier waves.
        if (limiteOleadas != 0 && waveCount >= limiteOleadas) {
            OtorgarMonedasPorOleada(true);
            co_await FinalizarPartida();
            co_return;
        }
        OtorgarMonedasPorOleada(false);
        ReproducirSonido(sonidoFinOleada);
        if (estructuraDaniadaEnOleada)
            OnOleadaTerminada.raise();
        else
            OnOleadaPerfecta.raise();
        CurarEstructurasPorOleadaCompletada();
        tipoOleadaSiguiente = DeterminarTipoOleada(waveCount + 1);
        // A rush wave follows with no rest: neither the rest event nor the imminent-wave warning
        // is raised for it.
        if (tipoOleadaSiguiente == TipoOleada::RushWave) continue;
        const float d = CalcularIntervaloAdaptativo();
        OnDescansoIniciado.raise(d);
        co_await RutinaEsperaDescanso(d);
    }
}

// Splits the rest around the warning. With a rest of 30 and a warning time of 5 it waits 25,
// warns, then waits 5; with a rest of 3 it warns at once, passing 3, and counts that down frame by
// frame. A rest of 0 or less warns and returns without waiting.
engine::Routine Scr_WaveManager::RutinaEsperaDescanso(float d) {
    if (d - segundosAvisoInminente > 0) {
        co_await engine::wait::seconds(d - segundosAvisoInminente);
        OnAvisoOleadaInminente.raise(segundosAvisoInminente);
        co_await engine::wait::seconds(segundosAvisoInminente);
        co_return;
    }
    OnAvisoOleadaInminente.raise(d);
    while (d > 0) {
        co_await engine::wait::nextFrame();
        d -= engine::Time::deltaTime();
    }
}

// Polls until no zombie is left. The count is raised before each wait, so a wave that will not die
// gets 1499 waits, about 299.8 s, and is cleared by force on check 1500.
engine::Routine Scr_WaveManager::EsperarMuerteZombies() {
    for (int chequeos = 0;;) {
        // Fetched again on every pass, since the spawner may be destroyed during the wait; without
        // it the wait simply ends.
        Scr_NPCSpawner* sp = spawner.get();
        if (!sp || sp->CurrentNPCs() <= 0) co_return;
        if (++chequeos >= kChequeosMaximos) {
            sp->ForzarLimpiezaNPCs();
            co_return;
        }
        sp->NotificarZombies();
        co_await engine::wait::seconds(kEsperaPuntoDos);
    }
}

// A phase opens only once enough of the last one is dead: zombies that never die (gone off patrolling,
// stuck) would hold the spawning, and so the wave, for good.
engine::Routine Scr_WaveManager::EsperarSpawn() {
    Scr_NPCSpawner* sp = spawner.get();
    if (!sp) co_return;
    const engine::RoutineHandle spawn = startRoutine(sp->SpawnWaveTotal());
    engine::RoutineHandle vigia = startRoutine(CortarSpawnAtascado(spawn));
    co_await engine::wait::routine(spawn);
    // The spawn is over, so its watchdog is ended instead of sitting out the rest of its 300 s.
    stopRoutine(vigia);
}

engine::Routine Scr_WaveManager::CortarSpawnAtascado(engine::RoutineHandle spawn) {
    co_await engine::wait::seconds(kEsperaPuntoDos * kChequeosMaximos);
    // A spawn that finished by itself needs no cutting, and the zombies alive now must be left
    // alone.
    if (!spawn.running()) co_return;
    if (Scr_NPCSpawner* sp = spawner.get()) {
        sp->CancelarSpawnActual();
        sp->ForzarLimpiezaNPCs();
    }
}

// Hiding the UI runs alongside and is not waited for: the final event depends only on
// retrasoEventoEstructuras and may come while elements are still fading.
engine::Routine Scr_WaveManager::FinalizarPartida() {
    ReproducirSonido(sonidoPartidaCompletada);
    OnPartidaCompletada.raise();
    startRoutine(RutinaOcultarUIsPartidaCompletada());
    if (retrasoEventoEstructuras > 0) co_await engine::wait::seconds(retrasoEventoEstructuras);
    OnTodasLasOleadasCompletadas.raise(waveCount);
}

engine::Routine Scr_WaveManager::RutinaOcultarUIsPartidaCompletada() {
    if (retrasoOcultarUI > 0) co_await engine::wait::seconds(retrasoOcultarUI);
    for (std::size_t i = 0; i < uiParaOcultarAlCompletar.size(); ++i) {
        if (!uiParaOcultarAlCompletar[i]) continue;
        // An upper index, not a count, so empty slots are included. It is set before the exit
        // starts, so an interruption at any later moment finds this element within the cleanup's
        // range.
        uiIniciados_ = i + 1;
        startRoutine(OcultarUIConTransicion(uiParaOcultarAlCompletar[i]));
        // Exits overlap when the stagger is shorter than one exit: with 0.1 s, three elements
        // start at 0, 0.1 and 0.2 s.
        if (staggerOcultarUI > 0) co_await engine::wait::seconds(staggerOcultarUI);
    }
}

// Animates in two phases, a swell and then an exit that moves, turns, shrinks and fades. The pose
// is captured once and each frame is computed from it, so errors do not build up. The final pose
// stays on the element, so whoever activates it again has to restore scale, rotation, position and
// alpha.
engine::Routine Scr_WaveManager::OcultarUIConTransicion(engine::Ref<engine::GameObject> elemento) {
    engine::GameObject* o = elemento.get();
    if (!o) co_return;
    engine::CanvasGroup* g = o->getComponent<engine::CanvasGroup>();
    if (!g) g = &o->addComponent<engine::CanvasGroup>();
    // Held as a reference because the element can be destroyed between frames; the raw pointers
    // are not used after a wait.
    const engine::Ref<engine::CanvasGroup> grupo = g;
    const engine::Transform& t0 = o->transform();
    const glm::vec3 p0 = t0.localPosition();
    const glm::vec3 p1 = p0 + glm::vec3(0, desplazamientoUI, 0);
    const glm::vec3 s0 = t0.localScale();
    const glm::quat r0 = t0.localRotation();
    const glm::quat r1 = r0 * engine::eulerToQuat({0, 0, rotacionSalidaUI});
    const float a0 = g->alpha;
    for (float tA = 0; tA < anticipacionDuracionUI;) {
        tA += engine::Time::deltaTime();
        const float k = std::clamp(tA / anticipacionDuracionUI, 0.0f, 1.0f);
        // A quarter sine wave, quick at first and slowing at the top. Halfway it is 0.707, so a
        // swell to 1.1 stands at about 1.071.
        const float s = std::clamp(std::sin(k * 1.5707964f), 0.0f, 1.0f);
        if (engine::GameObject* e = elemento.get())
            e->transform().setLocalScale(s0 * (1 + (anticipacionEscalaUI - 1) * s));
        co_await engine::wait::nextFrame();
    }
    // The exit starts from the swollen scale, so there is no jump between the phases.
    const glm::vec3 sa = s0 * anticipacionEscalaUI;
    for (float t = 0; t < duracionTransicionUI;) {
        t += engine::Time::deltaTime();
        const float k = std::clamp(t / duracionTransicionUI, 0.0f, 1.0f);
        // Cubic ease-out: at half the time e is 1 - 0.125 = 0.875, leaving an eighth of the
        // starting alpha.
        const float e = 1 - (1 - k) * (1 - k) * (1 - k);
        engine::GameObject* obj = elemento.get();
        if (!obj) co_return;
        if (engine::CanvasGroup* cg = grupo.get()) cg->alpha = a0 * (1 - e);
        obj->transform().setLocalRotation(glm::slerp(r0, r1, e));
        obj->transform().setLocalScale(sa * (1 - e));
        obj->transform().setLocalPosition(p0 + (p1 - p0) * e);
        co_await engine::wait::nextFrame();
    }
    // Also covers a duration of 0, where the loop above never runs.
    if (engine::CanvasGroup* cg = grupo.get()) cg->alpha = 0;
    if (engine::GameObject* obj = elemento.get()) obj->setActive(false);
}

// ---- Sounds ----

void Scr_WaveManager::ReproducirSonido(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* a = audioSource.get(); a && clip) a->playOneShot(clip);
}

void Scr_WaveManager::IniciarSonidoLoop(const engine::AudioClipPtr& clip) {
    engine::AudioSource* a = audioSourceLoop.get();
    if (!a || !clip) return;
    a->clip = clip;
    a->play();
}

void Scr_WaveManager::DetenerSonidoLoop() {
    if (engine::AudioSource* a = audioSourceLoop.get(); a && a->isPlaying()) a->stop();
}

// Follows the wave number alone, not the type drawn: 3, 5, 7, 10 and 12 get the special sound, 1
// its own, and 2, 4 and 6 the common one. A wave that became special by chance therefore keeps the
// common sound.
void Scr_WaveManager::ReproducirSonidoOleada() {
    ReproducirSonido(sonidoInicioOleada);
    const int n = waveCount;
    if (n == 3)
        ReproducirSonido(sonidoEspecialOleada);
    else if (n == 1)
        ReproducirSonido(sonidoPrimeraOleada);
    else if (n % 5 == 0 || (n % 5 == 2 && n >= 6))
        ReproducirSonido(sonidoEspecialOleada);
    else
        ReproducirSonido(sonidoOleadaComun);
}

// ---- Wave types, rests, coins ----

void Scr_WaveManager::AplicarDificultad() {
    const DificultadConfig& c =
        Scr_GameDifficultyManager::ObtenerConfig(Scr_GameDifficultyManager::DificultadActual());
    intervaloMinimo *= c.multiplicadorIntervaloOleada;
    intervaloMaximo *= c.multiplicadorIntervaloOleada;
    waveInterval *= c.multiplicadorIntervaloOleada;
    // The share of health is kept within 0 to 1: 0.8 with a multiplier of 1.5 would be 1.2 and
    // becomes 1.
    porcentajeDanioEstructura =
        std::clamp(porcentajeDanioEstructura * c.multiplicadorDanioEstructura, 0.0f, 1.0f);
    // Whole seconds; under the default rounding mode halves go to the even number, so 50 * 1.25 =
    // 62.5 becomes 62.
    tiempoLimiteContrarreloj = std::nearbyint(tiempoLimiteContrarreloj * c.multiplicadorTiempoContrarreloj);
    bonusProbabilidadEspecialDificultad = c.bonusProbabilidadEspecial;
}

void Scr_WaveManager::AplicarLimiteOleadas() {
    limiteOleadas = static_cast<int>(Scr_GameDifficultyManager::LimiteOleadasActual());
}

// True for 3, 5, 7, 10, 12, 15, 17 and so on; the n > 5 part keeps wave 2 out.
bool Scr_WaveManager::EsOleadaEspecial(int n) { return n == 3 || n % 5 == 0 || (n % 5 == 2 && n > 5); }

Scr_WaveManager::TipoOleada Scr_WaveManager::DeterminarTipoOleada(int numeroOleada) {
    if (!activarOleadasEspeciales || eventosDisponibles.empty()) return TipoOleada::Normal;
    // Three ways to be special, tried in order: the fixed numbers, an even chance right after a
    // special wave, and the difficulty bonus. With a bonus of 0.1, an unscheduled wave after a
    // special one has a chance of 0.5 + 0.5 * 0.1 = 0.55.
    const bool especial = EsOleadaEspecial(numeroOleada) ||
                          (ultimaOleadaFueEspecial && engine::Random::value() < 0.5f) ||
                          engine::Random::value() < bonusProbabilidadEspecialDificultad;
    if (!especial) {
        ultimaOleadaFueEspecial = false;
        return TipoOleada::Normal;
    }
    candidatosBuffer.assign(eventosDisponibles.begin(), eventosDisponibles.end());
    // tipoOleadaActual is still the wave just finished, so its type is taken out to avoid a
    // repeat. A lone candidate stays, or there would be nothing to draw, and a type listed twice
    // loses only one entry and can still repeat.
    if (ultimaOleadaFueEspecial && candidatosBuffer.size() > 1)
        if (auto it = std::find(candidatosBuffer.begin(), candidatosBuffer.end(), tipoOleadaActual);
            it != candidatosBuffer.end())
            candidatosBuffer.erase(it);
    ultimaOleadaFueEspecial = true;
    return candidatosBuffer[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(candidatosBuffer.size())))];
}

// Turns the last wave's figures into a score from 0 to 1, where better play gives a shorter rest.
// With 60% or more killed and no harm it is (1 + 0 + 0 + 2) / 3 = 1, the minimum rest. With the
// same kills and 20 damage it is 2.6 / 3 = 0.867, so limits of 10 and 30 give about 12.7. The
// worst case, -0.5 / 3, is clamped to 0, the maximum rest.
float Scr_WaveManager::CalcularIntervaloAdaptativo() const {
    if (!activarIntervaloAdaptativo) return waveInterval;
    const Scr_NPCSpawner* sp = spawner.get();
    const int total = sp ? sp->SpawnedNPCsTotal() : 0;
    const float a =
        total > 0 && static_cast<float>(killsEnOleada) / static_cast<float>(total) >= 0.6f ? 1.0f : -0.5f;
    const float b = danioRecibidoEnOleada > 40 ? -1.0f : danioRecibidoEnOleada > 15 ? -0.4f : 0.0f;
    const float s = estructurasPerdidasOleada > 0 ? -1.0f : 0.0f;
    const float c = std::clamp((a + b + s + 2) / 3, 0.0f, 1.0f);
    return intervaloMaximo + (intervaloMinimo - intervaloMaximo) * c;
}

void Scr_WaveManager::OtorgarMonedasPorOleada(bool esUltimaOleada) {
    if (esUltimaOleada) {
        Scr_PlayerCoins::AddCoins(monedasVictoriaFinal);
        return;
    }
    // A bastion wave earns the special reward only if no structure was damaged, so
    // FinalizarOleadaBastion leaves that flag standing. The other special types pay the special
    // amount whatever their outcome.
    const bool normal = tipoOleadaActual == TipoOleada::Normal ||
                        (tipoOleadaActual == TipoOleada::BastionWave && bastionEstructuraDaniada);
    Scr_PlayerCoins::AddCoins(normal ? monedasOleadaNormal : monedasOleadaEspecial);
}

void Scr_WaveManager::CurarEstructurasPorOleadaCompletada() {
    // Only an endless match heals its structures between waves.
    if (limiteOleadas != 0 || !(curacionEstructurasPorOleadaInfinita > 0)) return;
    for (const engine::Ref<EstructuraSalud>& e : estructurasCache)
        if (EstructuraSalud* s = e.get()) s->Curar(curacionEstructurasPorOleadaInfinita);
}

void Scr_WaveManager::FinalizarOleadaBastion() {
    EstructuraSalud::OnAlgunaEstructuraDaniada.remove(subBastion_);
    if (bastionEstructuraDaniada) ReproducirSonido(sonidoPenalizacionBastion);
    // Listeners get true when the bastion held.
    OnBastionWaveFinalizada.raise(!bastionEstructuraDaniada);
}

void Scr_WaveManager::ActivarMiniBasesAleatorias() {
    minibasesActivasEnOleada.clear();
    if (minibasesDisponibles.empty()) return;
    candidatosMiniBaseBuffer.assign(minibasesDisponibles.begin(), minibasesDisponibles.end());
    // Never more draws than there are bases; a negative setting gives no draws.
    const int veces = std::min(minibasesActivarPorOleada, static_cast<int>(candidatosMiniBaseBuffer.size()));
    for (int i = 0; i < veces; ++i) {
        const auto idx = static_cast<std::size_t>(
            engine::Random::range(0, static_cast<int>(candidatosMiniBaseBuffer.size())));
        const engine::Ref<MiniBaseSalud> base = candidatosMiniBaseBuffer[idx];
        // Removed once drawn, so a base is not picked twice. A base that no longer exists still
        // uses up its draw, so fewer may be activated than asked for.
        candidatosMiniBaseBuffer.erase(candidatosMiniBaseBuffer.begin() + static_cast<std::ptrdiff_t>(idx));
        if (MiniBaseSalud* m = base.get()) {
            m->Activar();
            minibasesActivasEnOleada.push_back(base);
        }
    }
}

void Scr_WaveManager::FinalizarOleadaDefiendeBases() {
    defiendeBasesEnCurso_ = false;
    // The probability stays as the wave set it; only the flag ends with the wave.
    Scr_BasicNPC::SetOleadaDefiendeBasesActiva(false);
    // One sound however many bases fell; only the bases activated for this wave are looked at and
    // then deactivated.
    const bool algunaDestruida =
        std::any_of(minibasesActivasEnOleada.begin(), minibasesActivasEnOleada.end(),
                    [](const engine::Ref<MiniBaseSalud>& m) { return m && m->destruida; });
    if (algunaDestruida) ReproducirSonido(sonidoPenalizacionContrarreloj);
    for (const engine::Ref<MiniBaseSalud>& m : minibasesActivasEnOleada)
        if (MiniBaseSalud* b = m.get()) b->Desactivar();
    minibasesActivasEnOleada.clear();
}

engine::Routine Scr_WaveManager::MarcarSpawnFinalizado(engine::RoutineHandle r) {
    co_await engine::wait::routine(r);
    spawnWaveFinalizado = true;
}

// Counts the time limit down in steps of 0.2 s and then settles the wave. It ends early when the
// spawner is gone, or when the spawn has finished and no zombie is left.
engine::Routine Scr_WaveManager::EsperarConContrarreloj() {
    const double limite = tiempoLimiteContrarreloj;
    float restante = tiempoLimiteContrarreloj;
    IniciarSonidoLoop(sonidoTictacContrarreloj);
    for (int pasos = 0;;) {
        Scr_NPCSpawner* sp = spawner.get();
        if (!sp || !(restante > 0) || (spawnWaveFinalizado && sp->CurrentNPCs() <= 0)) break;
        // Computed from the step count instead of subtracting repeatedly, so rounding does not
        // pile up: with a limit of 60, step 3 gives 59.4 and step 300 gives 0. The value raised is
        // the time left after the coming wait.
        restante = static_cast<float>(limite - 0.2 * ++pasos);
        sp->NotificarZombies();
        OnContrarrelojActualizado.raise(restante);
        co_await engine::wait::seconds(kEsperaPuntoDos);
    }
    DetenerSonidoLoop();
    if (Scr_NPCSpawner* sp = spawner.get()) {
        // Time ran out with the spawn still going, so it is cancelled before the zombies are
        // cleared.
        if (!spawnWaveFinalizado) sp->CancelarSpawnActual();
        // Surviving zombies are what costs the penalty; OnContrarrelojFin is raised with or
        // without it.
        if (sp->CurrentNPCs() > 0) {
            sp->ForzarLimpiezaNPCs();
            ReproducirSonido(sonidoPenalizacionContrarreloj);
            AplicarPenalizacionEstructuras();
        }
    }
    OnContrarrelojFin.raise();
}

void Scr_WaveManager::AplicarPenalizacionEstructuras() {
    // A share of maximum health, not of what is left: 500 at 0.1 costs 50 even to a nearly
    // destroyed structure.
    for (const engine::Ref<EstructuraSalud>& e : estructurasCache)
        if (EstructuraSalud* s = e.get()) s->RecibirDanio(s->saludMaxima * porcentajeDanioEstructura);
}

void Scr_WaveManager::SortearLapidas() {
    lapidasSorteadasEnOleada.clear();
    candidatosLapidaBuffer.clear();
    if (lapidasDisponibles.empty()) return;
    // Objects that are gone or carry no spawner are dropped before the draw, so they do not use up
    // a pick.
    for (const engine::Ref<engine::GameObject>& o : lapidasDisponibles)
        if (engine::GameObject* g = o.get())
            if (Scr_EstructuraSpawner* l = g->getComponentInChildren<Scr_EstructuraSpawner>(true))
                candidatosLapidaBuffer.push_back(l);
    // The + 1 makes the maximum itself drawable, so 2 and 4 give 2, 3 or 4. A maximum not above
    // the minimum means exactly the minimum.
    const int k = maxLapidasSorteo <= minLapidasSorteo
                      ? minLapidasSorteo
                      : engine::Random::range(minLapidasSorteo, maxLapidasSorteo + 1);
    const int veces = std::min(k, static_cast<int>(candidatosLapidaBuffer.size()));
    for (int i = 0; i < veces; ++i) {
        const auto idx = static_cast<std::size_t>(
            engine::Random::range(0, static_cast<int>(candidatosLapidaBuffer.size())));
        lapidasSorteadasEnOleada.push_back(candidatosLapidaBuffer[idx]);
        candidatosLapidaBuffer.erase(candidatosLapidaBuffer.begin() + static_cast<std::ptrdiff_t>(idx));
    }
}

engine::Routine Scr_WaveManager::EjecutarTumbasWave() {
    SortearLapidas();
    const int n = static_cast<int>(lapidasSorteadasEnOleada.size());
    // Each group finishes before the next one starts. Five tombstones run as 2, 2 and 1; with none
    // drawn the wave goes straight on to waiting for the zombies.
    for (int i = 0; i < n; i += kLapidasPorGrupo)
        co_await EjecutarGrupoLapidas(i, std::min(kLapidasPorGrupo, n - i));
    lapidasSorteadasEnOleada.clear();
}

engine::Routine Scr_WaveManager::EjecutarGrupoLapidas(int indiceInicio, int tamaño) {
    // Looks the tombstone up again at each use, so one destroyed meanwhile reads as null and
    // counts as finished.
    const auto grupo = [&](int j) -> Scr_EstructuraSpawner* {
        const auto i = static_cast<std::size_t>(indiceInicio + j);
        return i < lapidasSorteadasEnOleada.size() ? lapidasSorteadasEnOleada[i].get() : nullptr;
    };
    // Every tombstone of the group is listened to before any starts: one without a warm-up begins spawning
    // inside Iniciar, and the warning it raises must let go of the whole group at once.
    for (int j = 0; j < tamaño; ++j) {
        if (Scr_EstructuraSpawner* l = grupo(j)) {
            // The handle and its tombstone are pushed together, because QuitarAvisosLapidas pairs
            // the two lists by index.
            subsLapidas_.push_back(l->OnEmpiezaASpawnear.add([this] { AvisoUnicoLapidasAlzadas(); }));
            lapidasEscuchandoAviso.push_back(l);
        }
    }
    for (int j = 0; j < tamaño; ++j)
        if (Scr_EstructuraSpawner* l = grupo(j)) l->Iniciar();
    while (true) {
        // The first check comes right after the starts, with no wait, so it relies on
        // estructuraActiva being set by the time Iniciar returns; otherwise the group would end at
        // once.
        bool alguna = false;
        for (int j = 0; j < tamaño; ++j)
            if (Scr_EstructuraSpawner* l = grupo(j); l && l->estructuraActiva) alguna = true;
        if (!alguna) break;
        co_await engine::wait::seconds(kEsperaPuntoDos);
    }
    // A group whose tombstones never began spawning still lets go of them, so a later start of one of
    // them cannot raise the warning of a group that is over.
    QuitarAvisosLapidas();
}

// The first tombstone of a group to spawn raises the warning and silences the others, giving at
// most one warning per group.
void Scr_WaveManager::AvisoUnicoLapidasAlzadas() {
    OnLapidasAlzadas.raise();
    QuitarAvisosLapidas();
}

// Both lists are emptied together to keep their indexes matched; a further call finds them empty
// and does nothing.
void Scr_WaveManager::QuitarAvisosLapidas() {
    for (std::size_t i = 0; i < lapidasEscuchandoAviso.size(); ++i)
        if (Scr_EstructuraSpawner* l = lapidasEscuchandoAviso[i].get())
            l->OnEmpiezaASpawnear.remove(subsLapidas_[i]);
    lapidasEscuchandoAviso.clear();
    subsLapidas_.clear();
}
