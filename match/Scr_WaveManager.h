#pragma once
// The scene's match loop: from the first raised structure, a first rest and then wave after wave, each with
// its end wait, coins, endless heal, next type and adaptive rest, until the wave limit (or forever). The
// players' damage and the NPCs' deaths reach it through their class-wide events.
#include <vector>

#include "data/WaveTypes.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "match/IFuenteDeOleadas.h"

namespace engine {
class AudioSource;
}  // namespace engine

class EstructuraSalud;
class MiniBaseSalud;
class Scr_EstructuraSpawner;
class Scr_NPCSpawner;

class Scr_WaveManager : public engine::Component, public IFuenteDeOleadas {
public:
    HUERTO_COMPONENT(Scr_WaveManager)

    using TipoOleada = ::TipoOleada;

    // The scene's manager; null until one is created, and once it is gone.
    static Scr_WaveManager* Instance();

    // Seconds of game time.
    float waveInterval = 20;
    int limiteOleadas = 0;
    bool activarIntervaloAdaptativo = true;
    float intervaloMinimo = 8;
    float intervaloMaximo = 35;
    float segundosAvisoInminente = 5;

    bool activarOleadasEspeciales = true;
    std::vector<TipoOleada> eventosDisponibles = {TipoOleada::RushWave,          TipoOleada::BombaWave,
                                                  TipoOleada::EliteWave,         TipoOleada::HordeWave,
                                                  TipoOleada::BastionWave,       TipoOleada::ContrarrelojWave,
                                                  TipoOleada::DefiendeBasesWave, TipoOleada::TumbasWave};
    std::vector<engine::Ref<MiniBaseSalud>> minibasesDisponibles;
    int minibasesActivarPorOleada = 2;
    float probabilidadAtacarMiniBase = 0.7f;
    std::vector<engine::Ref<engine::GameObject>> lapidasDisponibles;
    int minLapidasSorteo = 4;
    int maxLapidasSorteo = 6;
    engine::AudioClipPtr sonidoPenalizacionBastion;
    float tiempoLimiteContrarreloj = 75;
    engine::AudioClipPtr sonidoPenalizacionContrarreloj;
    engine::AudioClipPtr sonidoTictacContrarreloj;
    float porcentajeDanioEstructura = 0.1f;
    int monedasOleadaNormal = 25;
    int monedasOleadaEspecial = 50;
    int monedasVictoriaFinal = 300;
    float curacionEstructurasPorOleadaInfinita = 100;

    engine::AudioClipPtr sonidoInicioOleada;
    engine::AudioClipPtr sonidoPrimeraOleada;
    engine::AudioClipPtr sonidoOleadaComun;
    engine::AudioClipPtr sonidoEspecialOleada;
    engine::AudioClipPtr sonidoFinOleada;
    engine::AudioClipPtr sonidoPartidaCompletada;

    std::vector<engine::Ref<engine::GameObject>> uiParaOcultarAlCompletar;
    float duracionTransicionUI = 0.6f;
    float desplazamientoUI = 50;
    float retrasoEventoEstructuras = 5;
    float retrasoOcultarUI = 2.9f;
    float staggerOcultarUI = 0.08f;
    float anticipacionEscalaUI = 1.08f;
    float anticipacionDuracionUI = 0.15f;
    float rotacionSalidaUI = 8;

    // Wave number, types of the running and of the next wave.
    engine::Event<int, TipoOleada, TipoOleada> OnOleadaIniciada;
    // Live NPCs, NPCs spawned in this wave.
    engine::Event<int, int> OnZombiesActualizado;
    engine::Event<> OnOleadaTerminada;
    engine::Event<> OnOleadaPerfecta;
    engine::Event<float> OnDescansoIniciado;
    engine::Event<float> OnContrarrelojActualizado;
    engine::Event<> OnContrarrelojFin;
    engine::Event<float> OnAvisoOleadaInminente;
    engine::Event<> OnJuegoPerdido;
    engine::Event<int> OnTodasLasOleadasCompletadas;
    engine::Event<> OnPartidaCompletada;
    engine::Event<> OnLapidasAlzadas;
    // True when no structure took damage.
    engine::Event<bool> OnBastionWaveFinalizada;

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> audioSourceLoop;
    engine::Ref<Scr_NPCSpawner> spawner;
    std::vector<engine::Ref<EstructuraSalud>> estructurasCache;
    int waveCount = 0;
    TipoOleada tipoOleadaActual = TipoOleada::Normal;
    TipoOleada tipoOleadaSiguiente = TipoOleada::Normal;
    bool ultimaOleadaFueEspecial = false;
    bool juegoPerdido = false;
    engine::RoutineHandle corrutinaWaveRoutine;
    int killsEnOleada = 0;
    float danioRecibidoEnOleada = 0;
    int estructurasPerdidasOleada = 0;
    bool estructuraDaniadaEnOleada = false;
    bool spawnWaveFinalizado = false;
    bool bastionEstructuraDaniada = false;
    float bonusProbabilidadEspecialDificultad = 0;
    std::vector<TipoOleada> candidatosBuffer;
    std::vector<engine::Ref<MiniBaseSalud>> candidatosMiniBaseBuffer;
    std::vector<engine::Ref<MiniBaseSalud>> minibasesActivasEnOleada;
    std::vector<engine::Ref<Scr_EstructuraSpawner>> candidatosLapidaBuffer;
    std::vector<engine::Ref<Scr_EstructuraSpawner>> lapidasSorteadasEnOleada;
    std::vector<engine::Ref<Scr_EstructuraSpawner>> lapidasEscuchandoAviso;

    engine::Event<int>& EventoTodasLasOleadasCompletadas() override { return OnTodasLasOleadasCompletadas; }
    engine::Event<>& EventoOleadaTerminada() override { return OnOleadaTerminada; }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void NotificarKill();
    // cantidad: player health lost, as a positive amount.
    void NotificarDanioRecibido(float cantidad);
    void NotificarEstructuraPerdida();

    void AplicarDificultad();
    void AplicarLimiteOleadas();
    static bool EsOleadaEspecial(int n);
    TipoOleada DeterminarTipoOleada(int numeroOleada);
    float CalcularIntervaloAdaptativo() const;
    void OtorgarMonedasPorOleada(bool esUltimaOleada);
    void CurarEstructurasPorOleadaCompletada();
    void ActivarMiniBasesAleatorias();
    void FinalizarOleadaDefiendeBases();
    void FinalizarOleadaBastion();
    void AplicarPenalizacionEstructuras();
    void SortearLapidas();
    void AvisoUnicoLapidasAlzadas();

    engine::Routine WaveRoutine();
    engine::Routine RutinaEsperaDescanso(float d);
    engine::Routine EsperarMuerteZombies();
    // The wave's spawning, given up with its NPCs once it has held the wave as long as the death wait may.
    engine::Routine EsperarSpawn();
    engine::Routine CortarSpawnAtascado(engine::RoutineHandle spawn);
    engine::Routine EsperarConContrarreloj();
    engine::Routine MarcarSpawnFinalizado(engine::RoutineHandle r);
    engine::Routine EjecutarTumbasWave();
    engine::Routine EjecutarGrupoLapidas(int indiceInicio, int tamaño);
    engine::Routine RutinaOcultarUIsPartidaCompletada();
    engine::Routine OcultarUIConTransicion(engine::Ref<engine::GameObject> elemento);

private:
    void IniciarJuego();
    void ManejarEstructuraDestruida();
    void ManejarDanioEstructuraEnOleadaActual() { estructuraDaniadaEnOleada = true; }
    void ManejarDanioEstructuraEnBastion() { bastionEstructuraDaniada = true; }
    void ResetearMetricas();
    void ReproducirSonidoOleada();
    void ReproducirSonido(const engine::AudioClipPtr& clip);
    void IniciarSonidoLoop(const engine::AudioClipPtr& clip);
    void DetenerSonidoLoop();
    engine::Routine FinalizarPartida();
    // Undoes what a routine stopped half way left behind: listeners on the tombstones, the bastion
    // handler, the defend-the-bases flag and the loop sound.
    void LimpiarRutinasInterrumpidas();

    engine::Subscription subLevantada_;
    engine::Subscription subDestruida_;
    engine::Subscription subDaniada_;
    engine::Subscription subBastion_;
    engine::Subscription subSpawner_;
    // Beside lapidasEscuchandoAviso, one subscription per listened tombstone.
    std::vector<engine::Subscription> subsLapidas_;
    void QuitarAvisosLapidas();
    bool defiendeBasesEnCurso_ = false;
    // How many elements of uiParaOcultarAlCompletar the clearing has started to take away.
    std::size_t uiIniciados_ = 0;
    engine::Subscription dañoDeJugador_;
    engine::Subscription muerteDeNpc_;

    static engine::Ref<Scr_WaveManager> instance_;
    static const bool resetRegistered_;
};
