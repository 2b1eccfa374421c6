// A match on the shipped garden map, as a player gets it: five waves on the easiest difficulty won by a
// player who shoots whatever comes and runs to the target zone, to the results and the menu with the
// coins and kills the rules predict; and a garden left to the zombies, to the defeat screen and the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Scr_PotInteraction.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_SpawnIndicator.h"
#include "content/scenes/pantallas_de_partida.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "data/EventosDeCombate.h"
#include "data/GameState.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_MusicManager.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_CharacterSpawner.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "match/Scr_WaveUI.h"
#include "match/jugador_guionado.h"
#include "support/engine_fixture.h"
#include "support/pulsar_control.h"

namespace {

using T = TipoOleada;

class PartidaEnElMapaTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        content::registerScenes(eng());
        content::registerGameTemplates(eng());
    }

    // The map on that difficulty and wave limit, past its loading screen; the player the map spawned.
    engine::GameObject& cargar(Dificultad d, LimiteOleadas limite) {
        // Both choices are static and are set before the load, so that the map's objects find them
        // from their first frame.
        Scr_GameDifficultyManager::dificultadActual = d;
        Scr_GameDifficultyManager::limiteOleadasActual = limite;
        EXPECT_TRUE(eng().loadSceneNow("Scn_OpsMap"));
        stepFrames(1);
        // Taken after one frame, when the spawner has its character, and handed back after the
        // wait: the same player has to last through the loading screen.
        jugador_ = engine::findFirst<Scr_CharacterSpawner>()->currentCharacter;
        stepSeconds(15.5);
        return *jugador_;
    }

    // A Ref and not a plain pointer, because the player goes away with the map when the menu
    // loads. The first test asks it whether the player is still there before touching anything of
    // the map.
    engine::Ref<engine::GameObject> jugador_;
};

// Plays the match once and records what happens through the events, then works out the coins from
// that record. The wave types and the number of kills may therefore differ between runs without
// changing what is checked.
TEST_F(PartidaEnElMapaTest, FiveWavesOnTheEasiestDifficultyEndInTheResultsWithTheirCoinsAndKills) {
    engine::GameObject& jugador = cargar(Dificultad::Facil, LimiteOleadas::Cinco);
    jugador.addComponent<partida_test::JugadorGuionado>();
    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    std::vector<T> tipos;
    std::vector<bool> bastionSinDanio;
    int bajas = 0;
    bool enZona = false, perdida = false;
    // The listeners are added before the match is stepped on, since the expected coins come from
    // what they collect. A wave started before this point would be missing from tipos and fail the
    // count of five.
    wm.OnJuegoPerdido.add([&] { perdida = true; });
    wm.OnOleadaIniciada.add([&](int, T t, T) { tipos.push_back(t); });
    wm.OnBastionWaveFinalizada.add([&](bool ok) { bastionSinDanio.push_back(ok); });
    EventosDeCombate::OnNpcMuerto.add([&] { ++bajas; });
    const engine::Ref<Scr_EventoPostOleadas> evento = engine::findFirst<Scr_EventoPostOleadas>();
    evento->OnEventoIniciado.add([&] { enZona = true; });
    // Copied now because it is compared again after the loop, when the map and evento with it have
    // been replaced by the menu.
    const engine::SpriteHandle iconoZona = evento->iconoZonaObjetivo;

    // A plain reference to an object of the map, so the lambda below reads it only while jugador_
    // is alive.
    Scr_PantallaResultados& resultados = *engine::findFirst<Scr_PantallaResultados>();
    // The starting values are the failing answers: -1 kills, bars still present, no zone marker.
    // If the moment that sets them never comes, the checks at the end fail.
    int killsDelJugador = -1;
    bool barraConResultados = true, marcaDeZona = false;
    // The condition does more than wait: on each pass it moves the player and samples things that
    // no longer exist when it finally returns true in the menu.
    ASSERT_TRUE(stepUntil(
        [&] {
            // The player runs to the zone as soon as its countdown starts.
            if (enZona && jugador_) jugador_->transform().setPosition(content::kCentroZonaObjetivo);
            // The marker may not exist yet, or have no image yet, so each link is tested first.
            // Once the icon has matched, the flag stays true and the marker is no longer looked
            // at.
            if (enZona && !marcaDeZona && evento)
                if (const Scr_SpawnIndicator* i = evento->indicadorZona.get(); i && i->imagen)
                    marcaDeZona = i->imagen->sprite == iconoZona;
            // Sampled again on each pass while the banner shows, so the values kept are the last
            // ones before the map is left.
            if (jugador_ && resultados.victoriaGO->activeSelf()) {
                killsDelJugador = jugador_->getComponent<Scr_PlayerStats>()->killCount;
                barraConResultados = engine::GameObject::find("Barra Huerto 1") != nullptr;
            }
            return eng().activeSceneName() == "MenuPrincipal";
        },
        60 * 60 * 15));

    // Fatal, because tipos[2] and tipos[4] are read next and would be out of range in a shorter
    // list.
    ASSERT_EQ(tipos.size(), 5u) << "five waves, and no more once the map is gone";
    EXPECT_FALSE(perdida);
    EXPECT_NE(tipos[2], T::Normal) << "wave 3 is always special";
    EXPECT_NE(tipos[4], T::Normal) << "so is wave 5";
    // Each wave but the last by its type, 10 a kill, 300 for the last wave and 1000 for the zone.
    const int previstas = 300 + 1000 + 10 * bajas + partida_test::MonedasDeLasOleadas(tipos, bastionSinDanio);
    // Enough kills that their share of the coins matters: a match that ended with hardly a fight
    // does not pass.
    EXPECT_GT(bajas, 20);
    // With 30 kills, for example, the fixed part is 300 + 1000 + 10 * 30 = 1600, and
    // MonedasDeLasOleadas adds the rest from the wave types and the bastion results.
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), previstas);
    // Compares the whole file with what Escribir produces for the same sum, so the coins must have
    // reached the disk and not just the counter in memory.
    EXPECT_EQ(engine::readFile(dataDir() / "coins.dat"), Scr_PlayerCoins::Escribir(previstas));
    EXPECT_EQ(killsDelJugador, bajas) << "the victory banner showed with the player's kills";
    // The icon itself must be valid as well, since two empty handles would also compare equal.
    EXPECT_TRUE(iconoZona && marcaDeZona) << "a structure's marker showed the zone with its icon";
    EXPECT_FALSE(barraConResultados) << "the structures' bars left once every wave was over";
    // The fallback of -1 tells a key that was never written from a match with no kills.
    EXPECT_EQ(engine::Preferences::shared().getInt("LastMatchKills", -1), bajas);
    for (const auto& e : log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

TEST_F(PartidaEnElMapaTest, AGardenLeftToTheZombiesEndsOnTheDefeatScreenWhoseButtonLeadsToTheMenu) {
    engine::GameObject& jugador = cargar(Dificultad::Locura, LimiteOleadas::Infinitas);
    // The player raises the first structure and then keeps out of the zombies' way.
    ASSERT_TRUE(stepUntil(
        [&] {
            // Called again on each pass until some structure reports itself raised; the loop over
            // the structures is what ends the wait.
            partida_test::LevantarEstructuras(jugador.transform());
            for (const EstructuraSalud* e : engine::findAll<EstructuraSalud>())
                if (e->estructuraLevantada) return true;
            return false;
        },
        60 * 60));
    // The raising may leave E held down, so it is released before the player walks away.
    engine::Input::device().releaseKey(engine::KeyCode::E);
    jugador.transform().setPosition({0, 1, -38});
    ASSERT_TRUE(stepUntil([] { return GameState::pantallaDerrota; }, 60 * 60 * 10));
    EXPECT_TRUE(Scr_WaveManager::Instance()->juegoPerdido);
    int perdidas = 0;
    // The structures that were never raised are in this list too. A total of exactly 1 shows that
    // they do not count as destroyed.
    for (const EstructuraSalud* e : engine::findAll<EstructuraSalud>())
        perdidas += e->EstaDestruida() ? 1 : 0;
    EXPECT_EQ(perdidas, 1) << "the zombies brought the raised one down";
    // From here to the menu the game's time stands still, so the panel's entry and its button have
    // to work with a time scale of 0.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(engine::findFirst<Scr_WaveUI>()->grupoOleada->activeInHierarchy());
    EXPECT_FALSE(Scr_PlayerUI::Instance()->healthText->gameObject().activeInHierarchy())
        << "the defeat hides the player's health";

    stepSeconds(0.5);  // the panel's entry
    engine::GameObject* boton = engine::GameObject::find("BotonDerrotaMenu");
    ASSERT_TRUE(boton && boton->activeInHierarchy());
    // The helper is given a way to step single frames, so the press can spread over several of
    // them.
    testing_support::PulsarControl(*boton, [this] { stepFrames(1); });
    ASSERT_TRUE(stepUntil([&] { return eng().activeSceneName() == "MenuPrincipal"; }, 120));
    // The time scale and the defeat flag are global and outlive the map. Left as they were, they
    // would freeze the menu and mark the next match as lost.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(GameState::pantallaDerrota);
}

TEST_F(PartidaEnElMapaTest, TheMatchScreensDrawOverThePotsPromptsAndTheStructuresBarsAndUnderTheLoading) {
    cargar(Dificultad::Facil, LimiteOleadas::Cinco);
    // The order of the root canvas an element is drawn with; canvases are drawn from the lowest up.
    const auto orden = [this](const char* nombre) {
        // The true here and in getComponentInParent takes in inactive objects, as these screens
        // are hidden during normal play.
        const engine::GameObject* o = eng().findByName(nombre, true);
        EXPECT_TRUE(o) << nombre;
        const engine::Canvas* c = o ? o->getComponentInParent<engine::Canvas>(true) : nullptr;
        // An element without a canvas gets -1000, which puts a screen below the things it has to
        // cover and fails its comparison.
        return c ? c->rootCanvas().sortingOrder : -1000;
    };
    // Five screens against four elements make 20 pairs, and each screen is also held under the
    // loading screen. The comparisons are strict because two canvases with equal orders do not say
    // which is on top.
    for (const char* pantalla :
         {"PanelKO", "PanelDerrota", "FadeNegro", "ContenedorResultados", "PanelPausa"}) {
        for (const char* debajo : {"Aviso Maceta 1", "Panel Maceta 2", "Barra Huerto 1", "GrupoOleada"})
            EXPECT_GT(orden(pantalla), orden(debajo)) << pantalla << " over " << debajo;
        EXPECT_LT(orden(pantalla), orden("PantallaDeCarga")) << pantalla;
    }
}

TEST_F(PartidaEnElMapaTest, TheMatchSoundsItsWavesStructuresAndPotsAndFadesItsMusicOutAtTheEnd) {
    cargar(Dificultad::Facil, LimiteOleadas::Cinco);
    const Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    // Checks that each field holds a clip; nothing is played here.
    for (const engine::AudioClipPtr& c :
         {wm.sonidoInicioOleada, wm.sonidoPrimeraOleada, wm.sonidoOleadaComun, wm.sonidoEspecialOleada,
          wm.sonidoFinOleada, wm.sonidoPartidaCompletada, wm.sonidoPenalizacionBastion,
          wm.sonidoPenalizacionContrarreloj, wm.sonidoTictacContrarreloj})
        EXPECT_TRUE(c);
    const auto estructuras = engine::findAll<EstructuraSalud>();
    // Without this, an empty list would skip the loop and pass with nothing checked. The pots
    // below have the same guard.
    ASSERT_FALSE(estructuras.empty());
    for (const EstructuraSalud* e : estructuras) {
        // Not fatal, so one run names each structure that lacks a source or a clip.
        EXPECT_TRUE(e->audioSource) << e->gameObject().name;
        for (const engine::AudioClipPtr& c : {e->sonidoDanio, e->sonidoCarga, e->sonidoActivacion,
                                              e->sonidoDestruccion, e->sonidoPartidaCompletada})
            EXPECT_TRUE(c) << e->gameObject().name;
    }
    const auto macetas = engine::findAll<Scr_PotInteraction>();
    ASSERT_FALSE(macetas.empty());
    for (const Scr_PotInteraction* m : macetas) EXPECT_TRUE(m->openPanelSound && m->selectSound);
    // The event holds the music through an interface. The component is cast to that interface
    // before comparing, as the address of a base can differ from that of the whole object.
    EXPECT_EQ(engine::findFirst<Scr_EventoPostOleadas>()->musicManager.get(),
              static_cast<IMusicaPostEvento*>(engine::findFirst<Scr_MusicManager>()));
    for (const auto& e : log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

}  // namespace
