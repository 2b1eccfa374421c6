#pragma once
// The match's music: songs of three synchronised layers whose balance follows the waves, a song change at
// every rest but the first, a fade-out when the match is completed, a post-wave song, and ambient effects
// at random pauses from the scene's start.
#include <array>
#include <cstddef>
#include <vector>

#include "data/IMusicaPostEvento.h"
#include "data/WaveTypes.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}  // namespace engine

class Scr_EventoPostOleadas;
class Scr_WaveManager;

enum class EstadoMusical { Descanso = 0, Normal = 1, Especial = 2 };

// One song: three clips of one length, played together.
struct MusicStem {
    engine::AudioClipPtr low;
    engine::AudioClipPtr medium;
    engine::AudioClipPtr hard;
};

class Scr_MusicManager : public engine::Component, public IMusicaPostEvento {
public:
    HUERTO_COMPONENT(Scr_MusicManager)

    using ParDeFuentes = std::array<engine::Ref<engine::AudioSource>, 2>;

    // Volumes 0..1, durations in seconds of game time.
    engine::Ref<engine::AudioSource> srcLow;
    engine::Ref<engine::AudioSource> srcMedium;
    engine::Ref<engine::AudioSource> srcHard;
    engine::AudioClipPtr sonidoInicial;
    engine::Ref<engine::AudioSource> audioSourceInicial;
    std::vector<MusicStem> tracks;
    float volumenAlto = 1;
    float volumenBajo = 0;
    float duracionCrossfade = 2;
    // 0 or less: duracionCrossfade.
    float duracionCrossfadeCancion = 0;
    float retrasoCambioCancion = 2;
    std::vector<engine::AudioClipPtr> sfxEntorno;
    engine::Ref<engine::AudioSource> audioSourceSFX;
    float sfxVolumenMin = 0.05f;
    float sfxVolumenMax = 0.05f;
    float sfxPausaMin = 2;
    float sfxPausaMax = 6;
    engine::Ref<Scr_EventoPostOleadas> eventoPostOleadas;
    std::vector<engine::AudioClipPtr> musicaPostOleadas;
    engine::Ref<engine::AudioSource> srcPostOleadas;

    // Element 0 is the layer's own source, element 1 its clone: a song change moves to the other one.
    ParDeFuentes lowSources;
    ParDeFuentes mediumSources;
    ParDeFuentes hardSources;
    int activeIndex = 0;
    int lastTrackIndex = -1;
    int lastSFXIndex = -1;
    bool musicaActiva = false;
    EstadoMusical estadoActual = EstadoMusical::Descanso;
    bool primerDescansoPendiente = true;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void FadeOutAudioPostEvento(float duracion) override;

    void OnEstructuraLevantada();
    void OnOleadaIniciada(int numero, TipoOleada tipo, TipoOleada siguiente);
    void OnDescansoIniciado(float duracion);
    void OnPartidaCompletada();
    void OnEventoPostOleadasIniciado();

    // Low, medium and hard layer volumes of a state.
    std::array<float, 3> ObtenerVolumenesObjetivo(EstadoMusical estado) const;

    engine::Routine CrossfadeCapas(EstadoMusical estado);
    engine::Routine CambioDeCancionRoutine();
    engine::Routine DetenerTracksConFade();
    engine::Routine FadeInMusicaPostOleadas(engine::AudioClipPtr clip);
    engine::Routine FadeOutAudioPostEventoRoutine(float duracion);
    engine::Routine BuclesSFXEntorno();

private:
    // One source's fade: from a volume to a target; `detener` stops it once there.
    struct Fundido {
        engine::Ref<engine::AudioSource> fuente;
        float desde = 0;
        float hasta = 0;
        bool detener = false;
    };
    // Six is the most any fade moves: both pairs of the three layers.
    struct Fundidos {
        std::array<Fundido, 6> pistas;
        std::size_t cuenta = 0;
        void agregar(const Fundido& f) { pistas[cuenta++] = f; }
    };

    void ConfigurarParesDeAudioSources();
    engine::Ref<engine::AudioSource> ClonarAudioSource(const engine::AudioSource& original);
    void SuscribirseAlWaveManager();
    void ReproducirPrimeraCancion();
    int ElegirNuevoIndiceTrack();
    void IniciarCrossfadeCapas();
    void IniciarCambioDeCancion();
    void IniciarMusicaPostOleadas();
    // The three layers of pair `indice`, or false when one is missing.
    bool Par(int indice, std::array<engine::AudioSource*, 3>& fuentes) const;
    // Puts the song on the pair at the given volumes and starts its layers together on the audio clock.
    void ProgramarCancion(const std::array<engine::AudioSource*, 3>& par, const MusicStem& cancion,
                          const std::array<float, 3>& volumenes);
    // The smoothstep fade every volume change here uses; a duration of 0 or less sets the targets at once.
    static engine::Routine Fundir(Fundidos fundidos, float duracion);

    engine::Subscription subLevantada_;
    engine::Subscription subOleada_;
    engine::Subscription subDescanso_;
    engine::Subscription subCompletada_;
    engine::Subscription subEventoPost_;
    engine::Ref<Scr_WaveManager> waveManager_;
    bool suscritoAlWaveManager_ = false;

    engine::RoutineHandle rutinaCapas_;
    engine::RoutineHandle rutinaCambioCancion_;
    engine::RoutineHandle rutinaSFX_;
    engine::RoutineHandle rutinaFadeOutPost_;
    // The post-wave song's fade-in, so that an early end of the event does not bring the song back up.
    engine::RoutineHandle rutinaFadeInPost_;
};
