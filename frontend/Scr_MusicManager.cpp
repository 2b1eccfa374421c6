/*
 * Plays songs as three layers on two sets of sources, and reacts to match events by starting fade
 * routines. The raised structure starts the first song on the active set; waves then rebalance its
 * layers, while later rests bring a new song in on the other set and swap activeIndex. Nearly
 * every volume change goes through Fundir, which takes a list of sources with start and target
 * volumes. estadoActual carries the wanted balance between handlers and routines, and musicaActiva
 * makes wave and rest events count for nothing before the first song and after the match. Ambient
 * effects and the post-wave song use sources of their own.
 */
#include "frontend/Scr_MusicManager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_WaveManager.h"

namespace {

// The three layers start this far ahead on the audio clock, so that they start on the same sample.
constexpr double kAdelantoProgramado = 0.1;

// playOnAwake is cleared so that a source made at run time stays silent until code here plays it.
engine::AudioSource& NuevaFuente(engine::GameObject& objeto, bool loop) {
    engine::AudioSource& s = objeto.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.loop = loop;
    return s;
}

}  // namespace

void Scr_MusicManager::awake() {
    // Before the wave manager's own handler (added at its start): the music is up before the first rest.
    subLevantada_ = EstructuraSalud::OnEstructuraLevantada.add([this] { OnEstructuraLevantada(); });
}

void Scr_MusicManager::start() {
    // Looked up before the sources below are added to this same object, since the search could
    // otherwise return one of those.
    if (!audioSourceInicial) audioSourceInicial = getComponent<engine::AudioSource>();
    if (!audioSourceSFX) audioSourceSFX = NuevaFuente(gameObject(), false);
    if (!srcPostOleadas) srcPostOleadas = NuevaFuente(gameObject(), true);

    if (!eventoPostOleadas) eventoPostOleadas = engine::findFirst<Scr_EventoPostOleadas>();
    if (Scr_EventoPostOleadas* e = eventoPostOleadas.get()) {
        subEventoPost_ = e->OnEventoIniciado.add([this] { OnEventoPostOleadasIniciado(); });
        // The event lives below the music and cannot look for it: the music hands itself over.
        if (!e->musicManager) e->musicManager = this;
    }

    engine::AudioSource* inicial = audioSourceInicial.get();
    if (inicial && sonidoInicial) inicial->playOneShot(sonidoInicial);
    if (!sfxEntorno.empty()) rutinaSFX_ = startRoutine(BuclesSFXEntorno());
    ConfigurarParesDeAudioSources();
    // The wave manager may not exist yet at this point; OnEstructuraLevantada tries the
    // subscription again.
    if (Scr_WaveManager::Instance()) SuscribirseAlWaveManager();
}

// The handlers capture a bare this, so they must be removed before the object goes. waveManager_
// remembers which manager was subscribed to and is null if that never happened.
void Scr_MusicManager::onDestroy() {
    EstructuraSalud::OnEstructuraLevantada.remove(subLevantada_);
    if (Scr_WaveManager* wm = waveManager_.get()) {
        wm->OnOleadaIniciada.remove(subOleada_);
        wm->OnDescansoIniciado.remove(subDescanso_);
        wm->OnPartidaCompletada.remove(subCompletada_);
    }
    if (Scr_EventoPostOleadas* e = eventoPostOleadas.get()) e->OnEventoIniciado.remove(subEventoPost_);
}

void Scr_MusicManager::ConfigurarParesDeAudioSources() {
    engine::AudioSource* capas[3] = {srcLow.get(), srcMedium.get(), srcHard.get()};
    ParDeFuentes* pares[3] = {&lowSources, &mediumSources, &hardSources};
    // With a layer missing no pair is filled at all. Par then returns false, and the song routines
    // end without playing anything.
    if (!capas[0] || !capas[1] || !capas[2]) return;
    for (int i = 0; i < 3; ++i) {
        capas[i]->loop = true;
        (*pares[i])[0] = capas[i];
        (*pares[i])[1] = ClonarAudioSource(*capas[i]);
    }
}

// The copy takes the mixer and spatial settings but no clip, because ProgramarCancion sets the
// clip for each song. It starts at volume 0 and lives on the music manager's own object.
engine::Ref<engine::AudioSource> Scr_MusicManager::ClonarAudioSource(const engine::AudioSource& original) {
    engine::AudioSource& c = NuevaFuente(gameObject(), true);
    c.outputMixerGroup = original.outputMixerGroup;
    c.spatialBlend = original.spatialBlend;
    c.priority = original.priority;
    c.pitch = original.pitch;
    c.stereoPan = original.stereoPan;
    c.rolloffMode = original.rolloffMode;
    c.minDistance = original.minDistance;
    c.maxDistance = original.maxDistance;
    c.volume = 0;
    return c;
}

void Scr_MusicManager::SuscribirseAlWaveManager() {
    Scr_WaveManager* wm = Scr_WaveManager::Instance();
    // Reached from both start and OnEstructuraLevantada; the flag keeps the second call from
    // adding the handlers twice, which would run each event's handler two times.
    if (suscritoAlWaveManager_ || !wm) return;
    suscritoAlWaveManager_ = true;
    waveManager_ = wm;
    subOleada_ = wm->OnOleadaIniciada.add(
        [this](int n, TipoOleada tipo, TipoOleada siguiente) { OnOleadaIniciada(n, tipo, siguiente); });
    subDescanso_ = wm->OnDescansoIniciado.add([this](float d) { OnDescansoIniciado(d); });
    subCompletada_ = wm->OnPartidaCompletada.add([this] { OnPartidaCompletada(); });
}

void Scr_MusicManager::OnEstructuraLevantada() {
    // The handler removes itself, so a later raised structure does not restart the music.
    EstructuraSalud::OnEstructuraLevantada.remove(subLevantada_);
    SuscribirseAlWaveManager();
    // Set before the first song starts, because ReproducirPrimeraCancion takes the layer volumes
    // from this state.
    estadoActual = EstadoMusical::Descanso;
    musicaActiva = true;
    primerDescansoPendiente = true;
    ReproducirPrimeraCancion();
}

// One layer is at volumenAlto and the other two at volumenBajo: low for a rest, medium for a
// normal wave, hard for a special one. With the default 1 and 0, Normal gives {0, 1, 0}.
std::array<float, 3> Scr_MusicManager::ObtenerVolumenesObjetivo(EstadoMusical estado) const {
    switch (estado) {
        case EstadoMusical::Normal:
            return {volumenBajo, volumenAlto, volumenBajo};
        case EstadoMusical::Especial:
            return {volumenBajo, volumenBajo, volumenAlto};
        case EstadoMusical::Descanso:
            break;
    }
    return {volumenAlto, volumenBajo, volumenBajo};
}

// Returns -1 when there are no songs. With two or more it draws again until the index differs from
// the last one; with a single song the repeat is allowed, as the loop would otherwise never end.
int Scr_MusicManager::ElegirNuevoIndiceTrack() {
    const int cuenta = static_cast<int>(tracks.size());
    if (cuenta == 0) return -1;
    int indice = engine::Random::range(0, cuenta);
    while (cuenta > 1 && indice == lastTrackIndex) indice = engine::Random::range(0, cuenta);
    lastTrackIndex = indice;
    return indice;
}

bool Scr_MusicManager::Par(int indice, std::array<engine::AudioSource*, 3>& fuentes) const {
    fuentes = {lowSources[indice].get(), mediumSources[indice].get(), hardSources[indice].get()};
    return fuentes[0] && fuentes[1] && fuentes[2];
}

void Scr_MusicManager::ProgramarCancion(const std::array<engine::AudioSource*, 3>& par,
                                        const MusicStem& cancion, const std::array<float, 3>& volumenes) {
    const engine::AudioClipPtr clips[3] = {cancion.low, cancion.medium, cancion.hard};
    // The clock is read once for the three layers. Reading it again for each one could give
    // different start times and put the layers out of step.
    const double inicio = engine::AudioSettings::dspTime() + kAdelantoProgramado;
    for (int i = 0; i < 3; ++i) {
        par[i]->clip = clips[i];
        par[i]->volume = volumenes[i];
        par[i]->playScheduled(inicio);
    }
}

void Scr_MusicManager::ReproducirPrimeraCancion() {
    const int indice = ElegirNuevoIndiceTrack();
    if (indice < 0) return;
    std::array<engine::AudioSource*, 3> par;
    if (!Par(activeIndex, par)) return;
    ProgramarCancion(par, tracks[static_cast<std::size_t>(indice)], ObtenerVolumenesObjetivo(estadoActual));
}

void Scr_MusicManager::OnOleadaIniciada(int, TipoOleada tipo, TipoOleada) {
    if (!musicaActiva) return;
    // Every wave type other than Normal gets the special balance.
    estadoActual = tipo == TipoOleada::Normal ? EstadoMusical::Normal : EstadoMusical::Especial;
    IniciarCrossfadeCapas();
}

void Scr_MusicManager::IniciarCrossfadeCapas() {
    // A crossfade still running is stopped first, or two routines would write to the same volumes
    // in each frame.
    stopRoutine(rutinaCapas_);
    rutinaCapas_ = startRoutine(CrossfadeCapas(estadoActual));
}

engine::Routine Scr_MusicManager::CrossfadeCapas(EstadoMusical estado) {
    std::array<engine::AudioSource*, 3> par;
    if (!Par(activeIndex, par)) co_return;
    const std::array<float, 3> objetivo = ObtenerVolumenesObjetivo(estado);
    Fundidos f;
    // The fade begins at the volume the source has now, so one that replaces an unfinished fade
    // goes on without a jump.
    for (int i = 0; i < 3; ++i) f.agregar({par[i], par[i]->volume, objetivo[i], false});
    co_await Fundir(f, duracionCrossfade);
}

void Scr_MusicManager::OnDescansoIniciado(float) {
    if (!musicaActiva) return;
    estadoActual = EstadoMusical::Descanso;
    // The first song goes on through the first rest; the new song of later rests brings the rest balance.
    if (primerDescansoPendiente) {
        primerDescansoPendiente = false;
        return;
    }
    IniciarCambioDeCancion();
}

void Scr_MusicManager::IniciarCambioDeCancion() {
    if (tracks.empty()) return;
    stopRoutine(rutinaCambioCancion_);
    rutinaCambioCancion_ = startRoutine(CambioDeCancionRoutine());
}

engine::Routine Scr_MusicManager::CambioDeCancionRoutine() {
    // The wait comes before the song is picked, so the old song plays on alone during it.
    if (retrasoCambioCancion > 0) co_await engine::wait::seconds(retrasoCambioCancion);
    const int indice = ElegirNuevoIndiceTrack();
    if (indice < 0) co_return;
    // Switches between the two pairs: 0 gives 1 and 1 gives 0.
    const int nuevo = 1 - activeIndex;
    std::array<engine::AudioSource*, 3> nuevos;
    std::array<engine::AudioSource*, 3> viejos;
    if (!Par(nuevo, nuevos) || !Par(activeIndex, viejos)) co_return;

    // Read after the delay, so a wave that began in the meantime already decides the new song's
    // balance.
    const std::array<float, 3> objetivo = ObtenerVolumenesObjetivo(estadoActual);
    // The new layers start silent and are raised by the fade below, together with the old ones
    // going down.
    ProgramarCancion(nuevos, tracks[static_cast<std::size_t>(indice)], {0, 0, 0});
    Fundidos f;
    for (int i = 0; i < 3; ++i) {
        f.agregar({viejos[i], viejos[i]->volume, 0, true});
        f.agregar({nuevos[i], 0, objetivo[i], false});
    }
    // With the defaults, 0 for the song crossfade and 2 for the layers, the change takes 2
    // seconds.
    co_await Fundir(f, duracionCrossfadeCancion > 0 ? duracionCrossfadeCancion : duracionCrossfade);
    rutinaCambioCancion_ = {};
    activeIndex = nuevo;
}

void Scr_MusicManager::OnPartidaCompletada() {
    if (!musicaActiva) return;
    // Cleared first, so wave and rest events that still arrive start no new fade over the closing
    // one.
    musicaActiva = false;
    stopRoutine(rutinaCambioCancion_);
    rutinaCambioCancion_ = {};
    stopRoutine(rutinaCapas_);
    // Shares the handle of the layer crossfade, since both write to the active pair and must not
    // run together.
    rutinaCapas_ = startRoutine(DetenerTracksConFade());
}

engine::Routine Scr_MusicManager::DetenerTracksConFade() {
    std::array<engine::AudioSource*, 3> activo;
    if (!Par(activeIndex, activo)) co_return;
    Fundidos f;
    for (engine::AudioSource* s : activo) f.agregar({s, s->volume, 0, true});
    // A song change cut short leaves the other pair sounding (or about to start): it goes with the rest.
    std::array<engine::AudioSource*, 3> otro;
    if (Par(1 - activeIndex, otro))
        for (engine::AudioSource* s : otro)
            if (s->isPlaying()) f.agregar({s, s->volume, 0, true});
    // Three active sources and up to three of the other pair make six, which is just what Fundidos
    // can hold.
    co_await Fundir(f, duracionCrossfade);
}

void Scr_MusicManager::OnEventoPostOleadasIniciado() { IniciarMusicaPostOleadas(); }

void Scr_MusicManager::IniciarMusicaPostOleadas() {
    if (musicaPostOleadas.empty() || !srcPostOleadas) return;
    const int i = engine::Random::range(0, static_cast<int>(musicaPostOleadas.size()));
    engine::AudioClipPtr clip = musicaPostOleadas[static_cast<std::size_t>(i)];
    // An empty slot in the list means no post-wave song this time; nothing else is drawn.
    if (!clip) return;
    stopRoutine(rutinaFadeInPost_);
    rutinaFadeInPost_ = startRoutine(FadeInMusicaPostOleadas(std::move(clip)));
}

engine::Routine Scr_MusicManager::FadeInMusicaPostOleadas(engine::AudioClipPtr clip) {
    engine::AudioSource* s = srcPostOleadas.get();
    if (!s) co_return;
    s->clip = std::move(clip);
    s->loop = true;
    // Silenced before play, so the song is not heard at the volume the source had before.
    s->volume = 0;
    s->play();
    Fundidos f;
    f.agregar({s, 0, volumenAlto, false});
    co_await Fundir(f, duracionCrossfade);
}

void Scr_MusicManager::FadeOutAudioPostEvento(float duracion) {
    stopRoutine(rutinaFadeOutPost_);
    rutinaFadeOutPost_ = startRoutine(FadeOutAudioPostEventoRoutine(duracion));
}

engine::Routine Scr_MusicManager::FadeOutAudioPostEventoRoutine(float duracion) {
    // The ambient loop sets a new volume before each effect and the fade-in raises the post-wave
    // song, so both have to end before this fade starts or they would work against it.
    stopRoutine(rutinaSFX_);
    rutinaSFX_ = {};
    stopRoutine(rutinaFadeInPost_);
    rutinaFadeInPost_ = {};
    Fundidos f;
    engine::AudioSource* post = srcPostOleadas.get();
    engine::AudioSource* sfx = audioSourceSFX.get();
    if (post) f.agregar({post, post->volume, 0, true});
    // The effects source is turned down but not stopped, unlike the song.
    if (sfx) f.agregar({sfx, sfx->volume, 0, false});
    co_await Fundir(f, duracion);
}

engine::Routine Scr_MusicManager::BuclesSFXEntorno() {
    for (;;) {
        // The wait stands at the top of the loop, so the continue statements below still pause
        // before the next try. Source and list are read again after it because they may have
        // changed.
        co_await engine::wait::seconds(engine::Random::range(sfxPausaMin, sfxPausaMax));
        engine::AudioSource* s = audioSourceSFX.get();
        const int cuenta = static_cast<int>(sfxEntorno.size());
        if (cuenta == 0 || !s) continue;
        int indice = engine::Random::range(0, cuenta);
        while (cuenta > 1 && indice == lastSFXIndex) indice = engine::Random::range(0, cuenta);
        const engine::AudioClipPtr& clip = sfxEntorno[static_cast<std::size_t>(indice)];
        // An empty slot is passed over without becoming lastSFXIndex, so the rule against repeats
        // still refers to the last effect that was played.
        if (!clip) continue;
        lastSFXIndex = indice;
        s->volume = engine::Random::range(sfxVolumenMin, sfxVolumenMax);
        s->playOneShot(clip);
    }
}

engine::Routine Scr_MusicManager::Fundir(Fundidos f, float duracion) {
    float transcurrido = 0;
    while (duracion > 0 && transcurrido < duracion) {
        transcurrido += engine::Time::deltaTime();
        const float k = std::clamp(transcurrido / duracion, 0.0f, 1.0f);
        const float s = k * k * (3 - 2 * k);
        for (std::size_t i = 0; i < f.cuenta; ++i)
            if (engine::AudioSource* a = f.pistas[i].fuente.get())
                a->volume = f.pistas[i].desde + (f.pistas[i].hasta - f.pistas[i].desde) * s;
        co_await engine::wait::nextFrame();
    }
    // Sets the exact targets once the time is up, and is the only step that runs for a duration of
    // 0 or less. Sources marked with detener are stopped here, after they reach their target.
    for (std::size_t i = 0; i < f.cuenta; ++i) {
        engine::AudioSource* a = f.pistas[i].fuente.get();
        if (!a) continue;
        a->volume = f.pistas[i].hasta;
        if (f.pistas[i].detener) a->stop();
    }
}
