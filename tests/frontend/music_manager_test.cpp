// The match music: its start on the first raised structure, the layer balance per wave type, the song
// change at rests, the fade-out at the match's end, the post-wave song and the ambient effects.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "frontend/Scr_MusicManager.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EventoPostOleadas.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;
using Volumenes = std::array<float, 3>;

// Tests drive the manager by raising the structure event and calling its wave, rest and end
// handlers directly, then read volumes and clips from its two pairs of sources. The song on one
// pair can fade out while the next fades in on the other.
class MusicaTest : public testing_support::EngineTest {
protected:
    // The manager with `canciones` songs ("c0_low", "c0_medium", ...) and a post-wave event to find.
    Scr_MusicManager& crear(int canciones, float pausaSfx = 100) {
        // The event must exist before the manager, which looks for it and hands itself over. It is
        // created once, so tests that rebuild the manager keep the same event.
        if (!evento) evento = &engine::GameObject::create("Evento").addComponent<Scr_EventoPostOleadas>();
        engine::GameObject& o = engine::GameObject::create("Musica");
        // Kept inactive while sources, songs and pauses are filled in, so the manager wakes fully
        // configured.
        o.setActive(false);
        m = &o.addComponent<Scr_MusicManager>();
        for (const char* capa : {"low", "medium", "hard"}) {
            engine::AudioSource& s = engine::GameObject::create(capa).addComponent<engine::AudioSource>();
            s.playOnAwake = false;
            // An arbitrary value that lets a test see whether the cloned sources copy the settings
            // of their layer.
            s.priority = 7;
            (capa[0] == 'l' ? m->srcLow : capa[0] == 'm' ? m->srcMedium : m->srcHard) = &s;
        }
        for (int i = 0; i < canciones; ++i) {
            const std::string c = "c" + std::to_string(i) + "_";
            m->tracks.push_back({engine::AudioClip::create(c + "low", 60),
                                 engine::AudioClip::create(c + "medium", 60),
                                 engine::AudioClip::create(c + "hard", 60)});
        }
        m->musicaPostOleadas = {engine::AudioClip::create("post", 30)};
        m->sfxEntorno = {engine::AudioClip::create("cuervo", 1), engine::AudioClip::create("viento", 1)};
        // Equal limits make the ambient pause exact. The default of 100 s keeps ambient effects
        // out of tests that are not about them.
        m->sfxPausaMin = m->sfxPausaMax = pausaSfx;
        m->sonidoInicial = engine::AudioClip::create("inicio", 1);
        o.addComponent<engine::AudioSource>().playOnAwake = false;
        o.setActive(true);
        stepFrames(1);
        return *m;
    }

    // Two songs, the first rest over and a wave played: the second rest starts the change at once.
    void empezarCambioDeCancion() {
        // The first rest never changes the song, so it has to be used up first. The 2.1 s let the
        // wave's 2 s crossfade finish, leaving the old pair fully on its medium layer when the
        // change begins.
        crear(2);
        m->retrasoCambioCancion = 0;
        EstructuraSalud::OnEstructuraLevantada.raise();
        m->OnDescansoIniciado(20);
        m->OnOleadaIniciada(1, T::Normal, T::Normal);
        stepSeconds(2.1);
        m->OnDescansoIniciado(20);
    }

    // par picks one of the two pairs, 0 or 1; capa picks the layer: 0 low, 1 medium, 2 hard.
    engine::AudioSource& fuente(int par, int capa) const {
        const Scr_MusicManager::ParDeFuentes* p[3] = {&m->lowSources, &m->mediumSources, &m->hardSources};
        return *(*p[capa])[static_cast<std::size_t>(par)];
    }
    Volumenes volumenes(int par) const {
        return {fuente(par, 0).volume, fuente(par, 1).volume, fuente(par, 2).volume};
    }
    // The song on a pair, by its clips' common prefix ("c1"), or "" when the pair has none.
    std::string cancion(int par) const {
        // Cuts the clip name at its first underscore, so "c1_low" gives "c1". This depends on the
        // names built in crear.
        const engine::AudioClipPtr& c = fuente(par, 0).clip;
        return c ? c->name.substr(0, c->name.find('_')) : "";
    }
    bool sonando(int par) const {
        return fuente(par, 0).isPlaying() && fuente(par, 1).isPlaying() && fuente(par, 2).isPlaying();
    }
    // Stricter than the opposite of sonando: a pair with just one or two layers playing satisfies
    // neither.
    bool callado(int par) const {
        return !fuente(par, 0).isPlaying() && !fuente(par, 1).isPlaying() && !fuente(par, 2).isPlaying();
    }
    engine::AudioSystem& audio() { return eng().service<engine::AudioSystem>(); }

    Scr_MusicManager* m = nullptr;
    Scr_EventoPostOleadas* evento = nullptr;
};

// The default tolerance suits only finished fades; checks made in the middle of one pass a wider
// value to allow for frame timing.
void expectVolumenes(const Volumenes& v, const Volumenes& esperados, float tolerancia = 1e-6f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], esperados[i], tolerancia) << "layer " << i;
}

TEST_F(MusicaTest, TheFirstRaisedStructureStartsTheSongInTheRestBalanceAndLaterOnesChangeNothing) {
    crear(3);
    EXPECT_EQ(audio().countCalls(engine::AudioCallKind::OneShot, "inicio"), 1);
    // Before any structure is up the waves do not reach the music.
    m->OnOleadaIniciada(1, T::Normal, T::Normal);
    m->OnDescansoIniciado(20);
    EXPECT_FALSE(m->musicaActiva);
    EXPECT_EQ(audio().countCalls(engine::AudioCallKind::PlayScheduled), 0);
    // The clones copy the layer's settings but start silent.
    EXPECT_EQ(fuente(1, 0).priority, 7);
    EXPECT_EQ(fuente(1, 0).volume, 0.0f);
    EXPECT_TRUE(fuente(0, 0).loop && fuente(1, 2).loop);

    // Read before the event is raised, as the scheduled start is measured from this moment.
    const double dsp = audio().dspTime();
    EstructuraSalud::OnEstructuraLevantada.raise();
    EXPECT_TRUE(m->musicaActiva);
    EXPECT_EQ(m->estadoActual, EstadoMusical::Descanso);
    EXPECT_TRUE(sonando(0));
    EXPECT_TRUE(callado(1));
    // The song is read back because any of the three may be picked; the other two layers must then
    // belong to the same one.
    const std::string primera = cancion(0);
    EXPECT_EQ(fuente(0, 1).clip->name, primera + "_medium");
    EXPECT_EQ(fuente(0, 2).clip->name, primera + "_hard");
    expectVolumenes(volumenes(0), {1, 0, 0});
    // All three layers start on the same instant of the audio clock, 0.1 s ahead.
    int programadas = 0;
    // A shared start keeps the layers in step, so a crossfade between them moves within one piece
    // of music.
    for (const engine::AudioCall& c : audio().calls()) {
        if (c.kind != engine::AudioCallKind::PlayScheduled) continue;
        EXPECT_NEAR(c.dspTime, dsp + 0.1, 1e-9) << c.clip;
        ++programadas;
    }
    EXPECT_EQ(programadas, 3);

    EstructuraSalud::OnEstructuraLevantada.raise();
    stepSeconds(1);
    // Still three scheduled starts, one for each layer of the first song: a second structure
    // restarts nothing.
    EXPECT_EQ(audio().countCalls(engine::AudioCallKind::PlayScheduled), 3);
    EXPECT_EQ(cancion(0), primera);
}

TEST_F(MusicaTest, EachWaveTypeCrossfadesToItsLayerAlongTheSmoothCurve) {
    struct Caso {
        T tipo;
        Volumenes fin;
    };
    const Caso casos[] = {{T::Normal, {0, 1, 0}},
                          {T::RushWave, {0, 0, 1}},
                          {T::BombaWave, {0, 0, 1}},
                          {T::ContrarrelojWave, {0, 0, 1}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        engine::GameObject* viejo = engine::GameObject::find("Musica");
        if (viejo) {
            // The old manager is switched off and gone before the next is built, so it cannot
            // react to the shared structure event and the search by name finds only the new one.
            viejo->setActive(false);
            engine::destroy(*viejo);
            stepFrames(1);
        }
        crear(2);
        // Values other than 1 and 0 show that the balance comes from these settings, and that
        // quiet layers rest at the low volume instead of silence.
        m->volumenAlto = 0.8f;
        m->volumenBajo = 0.1f;
        EstructuraSalud::OnEstructuraLevantada.raise();
        expectVolumenes(volumenes(0), {0.8f, 0.1f, 0.1f});
        m->OnOleadaIniciada(1, c.tipo, T::Normal);
        stepSeconds(1);
        // Half way through the 2 s the smoothstep is at one half too.
        const Volumenes medio = {0.45f, c.fin[1] ? 0.45f : 0.1f, c.fin[2] ? 0.45f : 0.1f};
        expectVolumenes(volumenes(0), medio, 0.02f);
        stepSeconds(1.1);
        expectVolumenes(volumenes(0),
                        {c.fin[0] ? 0.8f : 0.1f, c.fin[1] ? 0.8f : 0.1f, c.fin[2] ? 0.8f : 0.1f});
        EXPECT_TRUE(callado(1)) << "a wave brings no song change";
    }
}

TEST_F(MusicaTest, TheFirstRestKeepsTheSongAndEachLaterOneChangesItOnTheOtherPair) {
    crear(3);
    EstructuraSalud::OnEstructuraLevantada.raise();
    // Five seconds outlast the 2 s wait and the 2 s crossfade, so a change wrongly started by the
    // first rest would show by now.
    m->OnDescansoIniciado(20);
    stepSeconds(5);
    EXPECT_TRUE(callado(1)) << "the first song goes on through the first rest";
    const std::string primera = cancion(0);

    m->OnOleadaIniciada(1, T::Normal, T::Normal);
    stepSeconds(2.1);
    m->OnDescansoIniciado(20);
    EXPECT_EQ(m->estadoActual, EstadoMusical::Descanso);
    stepSeconds(1.9);
    EXPECT_TRUE(callado(1)) << "the change waits 2 s";
    stepSeconds(0.2);
    EXPECT_TRUE(sonando(1));
    EXPECT_NE(cancion(1), primera) << "never the same song twice in a row";
    stepSeconds(0.9);
    // Old pair out, new pair in at the rest balance, both on the smooth curve.
    expectVolumenes(volumenes(0), {0, 0.5f, 0}, 0.05f);
    expectVolumenes(volumenes(1), {0.5f, 0, 0}, 0.05f);
    stepSeconds(1.1);
    expectVolumenes(volumenes(0), {0, 0, 0});
    expectVolumenes(volumenes(1), {1, 0, 0});
    EXPECT_TRUE(callado(0));
    EXPECT_EQ(m->activeIndex, 1);

    // The next change goes back to the first pair.
    m->OnOleadaIniciada(2, T::RushWave, T::Normal);
    // This rest follows the wave with no frame between them; the change still completes after its
    // wait and crossfade, 4 s in all.
    m->OnDescansoIniciado(20);
    stepSeconds(4.2);
    EXPECT_EQ(m->activeIndex, 0);
    EXPECT_TRUE(sonando(0));
    EXPECT_TRUE(callado(1));
}

// With one song there is no other to pick, so the rule against repeats must give way and the same
// clips start again on the second pair.
TEST_F(MusicaTest, ASingleSongRestartsOnTheOtherPairAndItsOwnCrossfadeLengthIsUsed) {
    crear(1);
    // The check comes after 0.6 s, too early for a 2 s fade, so it passes only if the song change
    // uses its own length.
    m->duracionCrossfadeCancion = 0.5f;
    m->retrasoCambioCancion = 0;
    EstructuraSalud::OnEstructuraLevantada.raise();
    m->OnDescansoIniciado(20);
    m->OnOleadaIniciada(1, T::Normal, T::Normal);
    m->OnDescansoIniciado(20);
    stepSeconds(0.6);
    EXPECT_EQ(cancion(1), "c0");
    EXPECT_EQ(m->activeIndex, 1);
    expectVolumenes(volumenes(1), {1, 0, 0});
    EXPECT_TRUE(callado(0));
}

TEST_F(MusicaTest, AWaveDuringASongChangeCrossfadesTheOldPairAndTheNewSongKeepsTheBalanceItBeganWith) {
    empezarCambioDeCancion();
    stepSeconds(0.5);
    // The song change is a quarter done here. The wave's crossfade acts on the pair still active,
    // which is the old one.
    m->OnOleadaIniciada(2, T::HordeWave, T::Normal);
    stepSeconds(1);
    EXPECT_GT(fuente(0, 2).volume, fuente(0, 0).volume) << "the old song takes the wave's layer";
    stepSeconds(1);
    // The change has had 2.5 s and is over. The new song sits at the rest balance although a wave
    // is running.
    expectVolumenes(volumenes(1), {1, 0, 0});
    EXPECT_TRUE(callado(0));
    EXPECT_EQ(m->activeIndex, 1);
}

TEST_F(MusicaTest, TheMatchsEndFadesTheSongOutAndStopsIt) {
    crear(2);
    EstructuraSalud::OnEstructuraLevantada.raise();
    m->OnOleadaIniciada(1, T::Normal, T::Normal);
    // Stops the wave's crossfade half way, so the final fade has to start from whatever volumes
    // the layers have then.
    stepSeconds(1);
    m->OnPartidaCompletada();
    // The flag drops at once, while the sound itself takes another 2 s to fade and stop.
    EXPECT_FALSE(m->musicaActiva);
    stepSeconds(1);
    EXPECT_GT(fuente(0, 1).volume, 0.0f);
    EXPECT_TRUE(sonando(0));
    stepSeconds(1.1);
    expectVolumenes(volumenes(0), {0, 0, 0});
    EXPECT_TRUE(callado(0));
    // Inactive for good: later waves and rests leave it silent.
    m->OnOleadaIniciada(2, T::Normal, T::Normal);
    m->OnDescansoIniciado(20);
    // Long enough for a delayed song change to start and finish, had the rest been accepted.
    stepSeconds(5);
    EXPECT_TRUE(callado(0) && callado(1));
}

TEST_F(MusicaTest, TheMatchsEndDuringASongChangeStopsBothPairs) {
    empezarCambioDeCancion();
    // Half way through the change both pairs are audible, so fading only the active one would
    // leave the other playing.
    stepSeconds(1);
    ASSERT_TRUE(sonando(0) && sonando(1));
    m->OnPartidaCompletada();
    stepSeconds(2.1);
    EXPECT_TRUE(callado(0));
    EXPECT_TRUE(callado(1)) << "the new song of the cut change must not play on alone";
    expectVolumenes(volumenes(0), {0, 0, 0});
    expectVolumenes(volumenes(1), {0, 0, 0});
}

TEST_F(MusicaTest, AFadeOfNoLengthSetsItsTargetAtOnce) {
    crear(2);
    m->duracionCrossfade = 0;
    EstructuraSalud::OnEstructuraLevantada.raise();
    m->OnOleadaIniciada(1, T::EliteWave, T::Normal);
    // No frame is stepped between the calls and the checks in this test, so a fade of zero length
    // has to apply its target inside the call itself.
    expectVolumenes(volumenes(0), {0, 0, 1});
    m->OnPartidaCompletada();
    EXPECT_TRUE(callado(0));
    EXPECT_EQ(audio().countCalls(engine::AudioCallKind::PlayScheduled), 3);
}

TEST_F(MusicaTest, ThePostWaveSongFadesInWithTheEventAndOutWhenItEnds) {
    crear(2);
    ASSERT_EQ(evento->musicManager.get(), m) << "the music hands itself to the event it found";
    evento->OnEventoIniciado.raise();
    engine::AudioSource& post = *m->srcPostOleadas;
    EXPECT_TRUE(post.isPlaying());
    EXPECT_TRUE(post.loop);
    EXPECT_EQ(post.clip->name, "post");
    stepSeconds(1);
    EXPECT_NEAR(post.volume, 0.5f, 0.02f);
    stepSeconds(1.1);
    EXPECT_EQ(post.volume, 1.0f);

    // A starting volume other than 1 shows that the fade scales from the current value: half way
    // through 3 s, 0.4 has become 0.2.
    m->audioSourceSFX->volume = 0.4f;
    evento->musicManager->FadeOutAudioPostEvento(3);
    stepSeconds(1.5);
    EXPECT_NEAR(post.volume, 0.5f, 0.02f);
    EXPECT_NEAR(m->audioSourceSFX->volume, 0.2f, 0.01f);
    stepSeconds(1.6);
    EXPECT_EQ(post.volume, 0.0f);
    EXPECT_FALSE(post.isPlaying());
    EXPECT_EQ(m->audioSourceSFX->volume, 0.0f);
}

TEST_F(MusicaTest, APostWaveFadeOfNoLengthSilencesAtOnceAndEndsTheAmbientLoop) {
    // A negative length must behave like zero.
    for (const float duracion : {0.0f, -1.0f}) {
        SCOPED_TRACE(duracion);
        if (engine::GameObject* viejo = engine::GameObject::find("Musica")) {
            viejo->setActive(false);
            engine::destroy(*viejo);
            stepFrames(1);
        }
        // A pause of 1 s makes the ambient effects frequent enough to see that they stop.
        crear(1, 1);
        evento->OnEventoIniciado.raise();
        stepSeconds(2.5);
        // Either clip may be picked each time, so both are added up; 2.5 s leave room for at least
        // two.
        const int efectos = audio().countCalls(engine::AudioCallKind::OneShot, "cuervo") +
                            audio().countCalls(engine::AudioCallKind::OneShot, "viento");
        EXPECT_GE(efectos, 2);
        m->FadeOutAudioPostEvento(duracion);
        EXPECT_EQ(m->srcPostOleadas->volume, 0.0f);
        EXPECT_FALSE(m->srcPostOleadas->isPlaying());
        EXPECT_EQ(m->audioSourceSFX->volume, 0.0f);
        // Forgets the opening sound and the earlier effects. A loop still alive would play several
        // more in the 5 s that follow.
        audio().clearCalls();
        stepSeconds(5);
        EXPECT_EQ(audio().countCalls(engine::AudioCallKind::OneShot), 0);
    }
}

// The fade-in needs 2 s and is interrupted after 0.5 s. The 3 s wait outlasts the rest of it, so a
// fade-in still running would have raised the volume again.
TEST_F(MusicaTest, AnEventThatEndsWhileItsSongFadesInLeavesItSilent) {
    crear(1);
    evento->OnEventoIniciado.raise();
    stepSeconds(0.5);
    m->FadeOutAudioPostEvento(0.5f);
    stepSeconds(3);
    EXPECT_EQ(m->srcPostOleadas->volume, 0.0f);
    EXPECT_FALSE(m->srcPostOleadas->isPlaying());
}

TEST_F(MusicaTest, AmbientEffectsComeAfterEachPauseAtTheirVolumeAndNeverTwiceInARow) {
    crear(1, 1);
    m->sfxVolumenMin = 0.2f;
    m->sfxVolumenMax = 0.3f;
    stepSeconds(0.9);
    EXPECT_EQ(audio().countCalls(engine::AudioCallKind::OneShot, "cuervo") +
                  audio().countCalls(engine::AudioCallKind::OneShot, "viento"),
              0)
        << "the loop begins with its pause";
    // About 10.95 s have now passed, enough for ten pauses of 1 s but not an eleventh.
    stepSeconds(10.05);
    std::vector<std::string> orden;
    for (const engine::AudioCall& c : audio().calls()) {
        if (c.kind != engine::AudioCallKind::OneShot || c.clip == "inicio") continue;
        orden.push_back(c.clip);
    }
    ASSERT_EQ(orden.size(), 10u);
    // With only two clips, never repeating the last one means strict alternation.
    for (std::size_t i = 1; i < orden.size(); ++i) EXPECT_NE(orden[i], orden[i - 1]);
    // The volume drawn for an effect is written to the source itself, so the last one can be read
    // back here.
    EXPECT_GE(m->audioSourceSFX->volume, 0.2f);
    EXPECT_LE(m->audioSourceSFX->volume, 0.3f);
}

}  // namespace
