// The defeat and KO screens: the 3 s of real time before the defeat, the frozen game and its audio, the
// restart and the main menu; the KO countdown, the auto-revive with stock and revives left, and the
// hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/player_rig.h"
#include "data/GameState.h"
#include "data/Scr_AutorevivirInventory.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_manager.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaKO.h"
#include "match/pantallas_fixture.h"
#include "support/engine_fixture.h"

namespace {

using pantallas_test::elemento;
using pantallas_test::texto;

// Keeps the defeat screen inside a registered scene, so a reload rebuilds it the way a restart
// does. Each load of "Mapa" points derrota and fuenteAudio at the new objects, so a reference
// taken before a load must not be used after it.
class PantallasTest : public testing_support::EngineTest {
protected:
    PantallasTest() {
        // The map reloads itself on restart; the main menu is a stand-in until the content builds it.
        eng().registerScene("Mapa", [this] {
            // The constructor's own load already counts here, so tests compare against a value
            // noted beforehand and not against zero.
            cargasMapa++;
            construirMapa();
        });
        eng().registerScene("MenuPrincipal", [this] { cargasMenu++; });
        eng().loadSceneNow("Mapa");
    }

    // Reads conFade while building, so a test that changes it must load "Mapa" again before the
    // change has any effect.
    void construirMapa() {
        engine::GameObject& fuente = engine::GameObject::create("FuenteDerrota");
        fuenteAudio = &fuente.addComponent<engine::AudioSource>();
        fuenteAudio->playOnAwake = false;
        derrota =
            &pantallas_test::crearConReferencias<Scr_PantallaDerrota>("Derrota", [&](Scr_PantallaDerrota& d) {
                d.panelDerrota = &elemento("PanelDerrota");
                d.fuenteAudio = fuenteAudio;
                d.sonidoDerrota = engine::AudioClip::create("derrota", 2);
                if (conFade) d.imagenFadeNegro = &elemento("Fade").addComponent<engine::Image>();
            });
    }

    // Counts the one-shot plays logged under the clip's name, so the text must match the name
    // given to the clip in construirMapa.
    int sonidosDerrota() {
        return eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, "derrota");
    }
    // Follows derrota without a check, so it may be called only while the screen exists.
    bool panelVisible() const { return derrota->panelDerrota->activeSelf(); }

    int cargasMapa = 0;
    int cargasMenu = 0;
    // Chooses whether the next map load gives the screen a black image, which covers leaving both
    // with a fade and without one.
    bool conFade = true;
    engine::AudioSource* fuenteAudio = nullptr;
    Scr_PantallaDerrota* derrota = nullptr;
};

TEST_F(PantallasTest, AStructureLostShowsTheDefeatAfterThreeSecondsOfRealTimeAndFreezesTheGame) {
    EXPECT_EQ(Scr_PantallaDerrota::Instance(), derrota);
    EXPECT_FALSE(panelVisible());
    // Real time goes on whatever the time scale: a slowed game waits the same 3 s.
    engine::Time::setTimeScale(0.5f);
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    // The two steps bracket the limit: 2.95 s is just short and 3.05 s just past. At half speed, a
    // wait in scaled time would have counted only about 1.5 s by then.
    stepSeconds(2.95);
    EXPECT_FALSE(panelVisible());
    EXPECT_FALSE(GameState::pantallaDerrota);
    stepSeconds(0.1);
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(GameState::pantallaDerrota);
    EXPECT_TRUE(engine::AudioListener::pause());
    // The listener is paused by now, so the source has to ignore that pause for the defeat sound
    // to be heard.
    EXPECT_TRUE(fuenteAudio->ignoreListenerPause);
    EXPECT_EQ(sonidosDerrota(), 1);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::visible());
    // The panel grows in from 85 % of its scale as it fades in, over 0.4 s of real time.
    EXPECT_LT(derrota->cgPanel->alpha, 0.5f);
    // At most about 0.05 s of the 0.4 s has gone, so the scale is still near its start. The loose
    // bounds leave the exact curve free.
    EXPECT_LT(derrota->panelDerrota->transform().localScale().x, 0.95f);
    // The time scale is 0 here, so reaching the final values shows that the animation runs on real
    // time.
    stepSeconds(0.45);
    EXPECT_EQ(derrota->cgPanel->alpha, 1.0f);
    EXPECT_EQ(derrota->panelDerrota->transform().localScale(), glm::vec3(1));
}

TEST_F(PantallasTest, TheDefeatRunsOnceWhateverStartsItAgain) {
    derrota->ManejarDerrotaInmediata();
    EXPECT_TRUE(GameState::pantallaDerrota);
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    derrota->ManejarDerrotaInmediata();
    // Longer than the 3 s wait, so a delayed defeat started by the structure event would have
    // played a second sound by now.
    stepSeconds(4);
    EXPECT_EQ(sonidosDerrota(), 1);
    EXPECT_EQ(derrota->cgPanel->alpha, 1.0f);
}

// Goes through the four pairs of fade or no fade and menu or restart, each from a freshly loaded
// map.
TEST_F(PantallasTest, RestartAndMenuFadeToBlackThenRestoreTimeAndAudioBeforeTheLoad) {
    struct Caso {
        bool fade;
        bool menu;
    };
    for (const Caso c : {Caso{true, true}, Caso{false, true}, Caso{true, false}, Caso{false, false}}) {
        SCOPED_TRACE(std::to_string(c.fade) + (c.menu ? " menu" : " reinicio"));
        conFade = c.fade;
        eng().loadSceneNow("Mapa");
        // Noted after the reload above, which itself adds one to cargasMapa; the expected loads
        // are counted from here.
        const int mapa = cargasMapa, menu = cargasMenu;
        derrota->ManejarDerrotaInmediata();
        // Raised by hand so that finding it down at the end shows that leaving the screen cleared
        // it.
        GameState::isPaused = true;
        stepFrames(1);
        c.menu ? derrota->VolverAlMenu() : derrota->ReiniciarPartida();
        // The same choice again in the same frame, like a double click. It must not load twice, so
        // the counters below may rise by one at most.
        c.menu ? derrota->VolverAlMenu() : derrota->ReiniciarPartida();
        if (c.fade) {
            stepSeconds(0.3);
            // Half black after 0.3 s means a full fade of about 0.6 s, and the further 0.35 s
            // brings the total to 0.65 s, just past its end.
            EXPECT_NEAR(derrota->imagenFadeNegro->color.a, 0.5f, 0.05f);
            // Comparing the sum catches a load of either scene before the fade is over.
            EXPECT_EQ(cargasMenu + cargasMapa, menu + mapa);
            stepSeconds(0.35);
        } else {
            stepFrames(1);
        }
        EXPECT_EQ(cargasMenu, menu + (c.menu ? 1 : 0));
        EXPECT_EQ(cargasMapa, mapa + (c.menu ? 0 : 1));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(engine::AudioListener::pause());
        EXPECT_FALSE(GameState::isPaused);
        EXPECT_FALSE(GameState::pantallaDerrota);
    }
}

TEST_F(PantallasTest, TheInstanceReadsNullOnceItsScreenIsGone) {
    engine::destroy(derrota->gameObject());
    stepFrames(1);
    EXPECT_EQ(Scr_PantallaDerrota::Instance(), nullptr);
    // Nothing is left listening for a structure.
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    // Outlasts the 3 s wait, so a subscription that survived the screen would have raised the flag
    // by now.
    stepSeconds(3.5);
    EXPECT_FALSE(GameState::pantallaDerrota);
}

// Each test and each run of the game starts with the flags down, as a new match expects.
TEST_F(PantallasTest, TheDefeatFlagsAreClearedBetweenRuns) {
    derrota->ManejarDerrotaInmediata();
    // The defeat raised its own flag and this raises the other, so the reset has both to clear.
    GameState::isPaused = true;
    engine::StaticReset::resetAll();
    EXPECT_FALSE(GameState::pantallaDerrota);
    EXPECT_FALSE(GameState::isPaused);
}

// Adds a player, a HUD and the KO screen on top of the map. The base constructor has already
// loaded the defeat screen, which the KO needs when it hands over.
class PantallaKOTest : public PantallasTest {
protected:
    PantallaKOTest() {
        jugador = combat_test::spawnPlayer(combat_test::buildPlayerTemplate(false));
        hud = combat_test::buildHud();
        hud.ui->vidaUIContainer = &elemento("Vida");
        hud.ui->habilidadesUIContainer = &elemento("Habilidades");
        ko = &pantallas_test::crearConReferencias<Scr_PantallaKO>("KO", [](Scr_PantallaKO& k) {
            k.panelKO = &elemento("PanelKO");
            k.textoCountdown = &texto("Cuenta");
            k.textoAutorevivirCantidad = &texto("Cantidad");
            k.textoRestantes = &texto("Restantes");
            k.botonAutorevivir = &elemento("Boton").addComponent<engine::Button>();
        });
        stepFrames(1);
        // Comes after the KO screen is built, because handing the player to the HUD is also how
        // that screen learns whom to watch.
        hud.ui->SetPlayer(*jugador.root);
    }

    // Takes far more health than the tests' player has, through the ordinary health change. It
    // acts on the first player even after another has taken over.
    void caer() { jugador.stats->HealthPlayer(-1000); }
    // Needs both full opacity and interaction, so a panel that is visible but dead to clicks
    // counts as hidden.
    bool panelKO() const { return ko->cgPanel->alpha == 1.0f && ko->cgPanel->interactable; }
    bool botonActivo() const { return ko->botonAutorevivir->interactable; }
    bool hudVisible() const { return hud.ui->vidaUIContainer->activeSelf(); }

    combat_test::Player jugador;
    combat_test::Hud hud;
    Scr_PantallaKO* ko = nullptr;
};

TEST_F(PantallaKOTest, WithStockTheReviveSpendsOneItemAndOneRevive) {
    Scr_AutorevivirInventory::Agregar(2);
    EXPECT_FALSE(panelKO());
    EXPECT_EQ(ko->playerStats.get(), jugador.stats);
    caer();
    ASSERT_TRUE(jugador.stats->isDown());
    EXPECT_TRUE(panelKO());
    EXPECT_EQ(ko->textoAutorevivirCantidad->text, "x2");
    EXPECT_EQ(ko->textoRestantes->text, "3/3 Restantes");
    EXPECT_TRUE(botonActivo());
    EXPECT_FALSE(hudVisible());
    stepFrames(1);
    // The count starts at 99 s and is shown rounded up, so one frame in, with a little under 99 s
    // left, it still reads 99.
    EXPECT_EQ(ko->textoCountdown->text, "99");

    ko->botonAutorevivir->click();
    EXPECT_FALSE(jugador.stats->isDown());
    EXPECT_FALSE(panelKO());
    EXPECT_TRUE(hudVisible());
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 1);
    EXPECT_EQ(ko->textoAutorevivirCantidad->text, "x1");
    EXPECT_EQ(ko->textoRestantes->text, "2/3 Restantes");
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    // Longer than the whole 99 s count, so a count that went on after the revive would have ended
    // in a defeat.
    stepSeconds(100);
    EXPECT_FALSE(GameState::pantallaDerrota);
}

TEST_F(PantallaKOTest, WithoutStockTheCountdownRunsOutIntoTheDefeatAtOnce) {
    caer();
    EXPECT_TRUE(panelKO());
    EXPECT_EQ(ko->textoAutorevivirCantidad->text, "x0");
    EXPECT_FALSE(botonActivo());
    // Forced on so that a disabled button cannot be what blocks the click; the empty stock has to
    // refuse the revive.
    ko->botonAutorevivir->interactable = true;
    ko->botonAutorevivir->click();
    EXPECT_TRUE(jugador.stats->isDown());
    // Real time: a frozen game does not stop the count.
    engine::Time::setTimeScale(0);
    // Leaves about 0.5 s of the 99, which rounds up to "1". The next 0.51 s takes the total to
    // 99.01 s and the text to "0".
    stepSeconds(98.5);
    EXPECT_EQ(ko->textoCountdown->text, "1");
    EXPECT_FALSE(GameState::pantallaDerrota);
    stepSeconds(0.51);
    EXPECT_EQ(ko->textoCountdown->text, "0");
    EXPECT_FALSE(panelKO());
    // Already up in the same step in which the count ends, with no further 3 s wait as there is
    // for a lost structure.
    EXPECT_TRUE(GameState::pantallaDerrota);
    EXPECT_EQ(sonidosDerrota(), 1);
}

TEST_F(PantallaKOTest, TheFourthKOOfAMatchIsADefeatEvenWithStockLeft) {
    Scr_AutorevivirInventory::Agregar(5);
    for (int i = 0; i < 3; ++i) {
        caer();
        ko->botonAutorevivir->click();
        ASSERT_FALSE(jugador.stats->isDown()) << i;
    }
    EXPECT_EQ(ko->textoRestantes->text, "0/3 Restantes");
    // The three revives are spent, so this fall skips the panel. Stock went from 5 to 2 and stays
    // there, since no item is taken for a refused revive.
    caer();
    EXPECT_FALSE(panelKO());
    EXPECT_TRUE(GameState::pantallaDerrota);
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 2);
}

TEST_F(PantallaKOTest, AStockChangeWhileThePanelShowsUpdatesTheTextAndTheButton) {
    caer();
    EXPECT_FALSE(botonActivo());
    // No frame is stepped between the change and the checks, so the screen must react to the stock
    // change itself and not on its next update.
    Scr_AutorevivirInventory::Agregar(3);
    EXPECT_EQ(ko->textoAutorevivirCantidad->text, "x3");
    EXPECT_TRUE(botonActivo());
    Scr_AutorevivirInventory::Usar(3);
    EXPECT_EQ(ko->textoAutorevivirCantidad->text, "x0");
    EXPECT_FALSE(botonActivo());
}

TEST_F(PantallaKOTest, TheDefeatScreenStopsTheKOAndRefusesRevives) {
    Scr_AutorevivirInventory::Agregar(1);
    caer();
    // Starts the 3 s wait while the KO count is still running, so the two screens overlap until
    // the defeat takes over.
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    stepSeconds(3.1);
    EXPECT_TRUE(GameState::pantallaDerrota);
    EXPECT_FALSE(panelKO());
    EXPECT_FALSE(ko->contando);
    ko->botonAutorevivir->interactable = true;
    ko->botonAutorevivir->click();
    // Calls the handler directly as well, so the refusal is shown to lie in the handler and not in
    // the button. Stock staying at 1 shows that nothing was spent.
    ko->OnClickAutorevivir();
    EXPECT_TRUE(jugador.stats->isDown());
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 1);
    // The HUD's displays stay away under the defeat, and no second defeat follows the count's end.
    stepSeconds(100);
    EXPECT_FALSE(hudVisible());
    EXPECT_EQ(sonidosDerrota(), 1);
}

TEST_F(PantallaKOTest, ANewPlayerGetsTheFullRevivesAndTheOldOneIsNoLongerWatched) {
    Scr_AutorevivirInventory::Agregar(5);
    caer();
    ko->botonAutorevivir->click();
    EXPECT_EQ(ko->revividasRestantes, 2);
    combat_test::Player otro = combat_test::spawnPlayer(combat_test::buildPlayerTemplate(false), {5, 0, 0});
    stepFrames(1);
    // The change of player puts the revives back from 2 to 3 and refreshes the text at once,
    // without a new KO.
    hud.ui->SetPlayer(*otro.root);
    EXPECT_EQ(ko->revividasRestantes, 3);
    EXPECT_EQ(ko->textoRestantes->text, "3/3 Restantes");
    // This is still the first player, whose fall must no longer open the panel; the fall of the
    // second one, below, must.
    caer();
    EXPECT_FALSE(panelKO());
    otro.stats->HealthPlayer(-1000);
    EXPECT_TRUE(panelKO());
}

}  // namespace
