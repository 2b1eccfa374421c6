// The headless match on the test map, heard through its music: the song starts with the first raised
// structure, each wave brings its layer up, each rest but the first changes the song, the match's end
// silences the stems, and the post-wave song comes in with the event and fades out when it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/musica_de_partida.h"
#include "content/scenes/pantallas_de_partida.h"
#include "content/scenes/partida_de_prueba.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "frontend/Scr_MusicManager.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_WaveManager.h"
#include "match/jugador_guionado.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;

class PartidaConMusicaTest : public testing_support::EngineTest {};

// The loud layer of the pair now playing: 0 low, 1 medium, 2 hard.
int CapaAlta(const Scr_MusicManager& m) {
    const int i = m.activeIndex;
    const float v[3] = {m.lowSources[i]->volume, m.mediumSources[i]->volume, m.hardSources[i]->volume};
    int alta = 0;
    for (int c = 1; c < 3; ++c)
        if (v[c] > v[alta]) alta = c;
    return v[alta] == m.volumenAlto ? alta : -1;
}

bool TodasCalladas(const Scr_MusicManager& m) {
    for (const auto* par : {&m.lowSources, &m.mediumSources, &m.hardSources})
        for (const auto& s : *par)
            if (s->isPlaying()) return false;
    return true;
}

TEST_F(PartidaConMusicaTest, TheMusicFollowsFiveWavesOnNormalAndThePostWaveEvent) {
    Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
    Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Cinco;
    // The match test's map with the music the real map carries.
    eng().registerScene(content::kEscenaPartidaDePrueba, [] {
        content::ConstruirPartidaDePrueba();
        content::AgregarMusicaDePartida();
    });
    eng().registerScene("MenuPrincipal", [] {});
    ASSERT_TRUE(eng().loadSceneNow(content::kEscenaPartidaDePrueba));
    engine::GameObject::find("Jugador")->addComponent<partida_test::JugadorGuionado>();
    stepFrames(1);

    Scr_MusicManager& m = *engine::findFirst<Scr_MusicManager>();
    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    Scr_EventoPostOleadas& evento = *engine::findFirst<Scr_EventoPostOleadas>();
    engine::AudioSystem& audio = eng().service<engine::AudioSystem>();
    EXPECT_EQ(evento.musicManager.get(), &m);
    EXPECT_FALSE(m.musicaActiva);

    // Sampled as each wave ends: by then its 2 s crossfade is long over.
    std::vector<T> tipos;
    std::vector<int> capas;
    std::vector<int> paresEnOleada;
    bool activaAlPrimerDescanso = false;
    int descansos = 0;
    EstructuraSalud::OnEstructuraLevantada.add([&] {
        if (descansos == 0) {
            EXPECT_TRUE(m.musicaActiva) << "the music is up before the first rest";
        }
    });
    wm.OnDescansoIniciado.add([&](float) {
        if (++descansos == 1) activaAlPrimerDescanso = m.musicaActiva;
    });
    wm.OnOleadaIniciada.add([&](int, T t, T) {
        tipos.push_back(t);
        paresEnOleada.push_back(m.activeIndex);
        EXPECT_EQ(m.estadoActual, t == T::Normal ? EstadoMusical::Normal : EstadoMusical::Especial);
    });
    wm.OnOleadaTerminada.add([&] { capas.push_back(CapaAlta(m)); });
    wm.OnOleadaPerfecta.add([&] { capas.push_back(CapaAlta(m)); });
    bool completada = false;
    wm.OnPartidaCompletada.add([&] { completada = true; });
    bool eventoIniciado = false;
    evento.OnEventoIniciado.add([&] { eventoIniciado = true; });

    ASSERT_TRUE(stepUntil([&] { return completada; }, 60 * 60 * 30));
    EXPECT_TRUE(activaAlPrimerDescanso);
    ASSERT_EQ(tipos.size(), 5u);
    ASSERT_EQ(capas.size(), 4u);
    for (std::size_t i = 0; i < capas.size(); ++i)
        EXPECT_EQ(capas[i], tipos[i] == T::Normal ? 1 : 2) << "wave " << i + 1;
    // The first rest keeps the first song; each of the four after a wave changes to the other pair.
    EXPECT_EQ(descansos, 5);
    for (std::size_t i = 1; i < paresEnOleada.size(); ++i)
        EXPECT_NE(paresEnOleada[i], paresEnOleada[i - 1]) << "wave " << i + 1;
    EXPECT_EQ(audio.countCalls(engine::AudioCallKind::PlayScheduled), 3 * 5);

    stepSeconds(2.1);
    EXPECT_TRUE(TodasCalladas(m)) << "the stems fade out and stop with the match";
    ASSERT_TRUE(stepUntil([&] { return eventoIniciado; }, 60 * 30));
    engine::AudioSource& post = *m.srcPostOleadas;
    EXPECT_TRUE(post.isPlaying());
    stepSeconds(2.1);
    EXPECT_EQ(post.volume, m.volumenAlto);

    // Standing in the zone until the countdown ends wins; the event then fades its song out.
    engine::GameObject::find("Jugador")->transform().setPosition(content::kCentroZonaObjetivo);
    bool fin = false;
    evento.OnZonaAlcanzada.add([&] { fin = true; });
    ASSERT_TRUE(stepUntil([&] { return fin; }, 60 * 40));
    stepSeconds(evento.duracionFadeOutAudio / 2);
    EXPECT_GT(post.volume, 0.0f);
    EXPECT_LT(post.volume, m.volumenAlto);
    stepSeconds(evento.duracionFadeOutAudio / 2 + 0.1);
    EXPECT_EQ(post.volume, 0.0f);
    EXPECT_FALSE(post.isPlaying());
    EXPECT_EQ(m.audioSourceSFX->volume, 0.0f);
}

}  // namespace
