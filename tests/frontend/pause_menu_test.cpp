/*
 * Drives the pause menu through a small match scene and checks the state it shares with the rest
 * of the game: time scale, cursor, audio, touch controls and the pause flag. The fixture registers
 * build() as the scene's builder and loads it, so a restart runs build() again and refills the
 * fixture's pointers. Tests send Escape through the input device or call the button handlers
 * directly, then step frames to let input and scene loads take effect.
 */
#include <gtest/gtest.h>

#include "combat/GameInput.h"
#include "data/EstadoDeMacetas.h"
#include "data/GameState.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/display/application.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "frontend/MenuEscape.h"
#include "frontend/Scr_LoadingScreen.h"
#include "support/engine_fixture.h"

namespace {

using engine::Cursor;
using engine::CursorLockMode;
using engine::Time;

// A match scene with the pause menu, a playing music source and the touch controls' canvas group.
class PauseTest : public testing_support::EngineTest {
protected:
    PauseTest() {
        // Stored before the scene loads, because the first test expects the label to show this
        // name without any further step.
        engine::Preferences::shared().setString("NamePlayer", "Ñandú");
        eng().registerScene("Scn_OpsMap", [this] { build(); });
        eng().registerScene("MenuPrincipal", [] {});
        eng().loadSceneNow("Scn_OpsMap");
        stepFrames(1);
    }

    void build() {
        panel = &engine::GameObject::create("PausePanel");
        panel->setActive(false);
        auto& o = engine::GameObject::create("Pause");
        // Kept inactive until the fields below are filled, so that the menu does not wake with
        // null references.
        o.setActive(false);
        menu = &o.addComponent<MenuEscape>();
        menu->panelMenu = panel;
        own = &o.addComponent<engine::AudioSource>();
        own->playOnAwake = false;
        menu->fuenteAudio = own;
        menu->sonidoPausa = engine::AudioClip::create("pausa", 0.5f);
        menu->labelPlayerName = &engine::GameObject::create("Name").addComponent<engine::Text>();
        touch = &engine::GameObject::create("TouchControls").addComponent<engine::CanvasGroup>();
        menu->canvasControlesMoviles = touch;
        o.setActive(true);
        music = &engine::GameObject::create("Music").addComponent<engine::AudioSource>();
        // A minute of looped audio outlasts the steps in these tests, so a source that stops
        // playing was paused and did not simply run out.
        music->clip = engine::AudioClip::create("cancion", 60);
        music->loop = true;
        music->play();
        // Starts from the cursor state of play, which makes both the release on pause and the lock
        // on resume visible changes.
        Cursor::setLockState(CursorLockMode::Locked);
        Cursor::setVisible(false);
    }

    // The release gets a frame of its own, so the next call counts as a new press and not as a key
    // still held down.
    void escape() {
        engine::Input::device().pressKey(engine::KeyCode::Escape);
        stepFrames(1);
        engine::Input::device().releaseKey(engine::KeyCode::Escape);
        stepFrames(1);
    }

    // build() overwrites these on each load of the match, so read them again after a restart; a
    // copy taken earlier refers to the previous scene.
    engine::GameObject* panel = nullptr;
    MenuEscape* menu = nullptr;
    engine::AudioSource* own = nullptr;
    engine::AudioSource* music = nullptr;
    engine::CanvasGroup* touch = nullptr;
};

TEST_F(PauseTest, EscapeFreezesTheMatchAndEscapeAgainResumesIt) {
    EXPECT_EQ(menu->labelPlayerName->text, "Ñandú");
    GameInput::SetMobileOverride(true);
    escape();
    EXPECT_TRUE(menu->estaActivo);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(GameState::isPaused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    EXPECT_TRUE(music->isPaused());
    EXPECT_EQ(own->oneShotsPlaying(), 1) << "the pause sound plays over the paused audio";
    EXPECT_FLOAT_EQ(touch->alpha, 0);

    // Time scale is 0 here, so this second press also shows that the menu still handles input
    // while scaled time stands still.
    escape();
    EXPECT_FALSE(menu->estaActivo);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(GameState::isPaused);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(touch->alpha, 1);
}

TEST_F(PauseTest, EscapeIsIgnoredWhileAnotherScreenOwnsTheGame) {
    // One flag is raised at a time and lowered before the next, so each must block Escape by
    // itself.
    for (bool* flag : {&Scr_LoadingScreen::pantallaDeCargaActiva, &GameState::pantallaDerrota,
                       &EstadoDeMacetas::panelIsOpen}) {
        *flag = true;
        escape();
        EXPECT_FALSE(menu->estaActivo);
        EXPECT_EQ(Time::timeScale(), 1);
        *flag = false;
    }
    // The defeat screen also owns resume and the toggle from the buttons.
    GameState::pantallaDerrota = true;
    menu->ReanudarJuego();
    menu->ToggleMenu();
    EXPECT_FALSE(menu->estaActivo);
    EXPECT_FALSE(GameState::isPaused);
}

TEST_F(PauseTest, ClosingWithAPotPanelOpenLeavesTheCursorFree) {
    escape();
    // Raised only after the menu has opened, since an open pot panel would block Escape. For the
    // same reason the menu is closed through its handler and not with the key.
    EstadoDeMacetas::panelIsOpen = true;
    menu->ReanudarJuego();
    EXPECT_FALSE(menu->estaActivo);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
}

TEST_F(PauseTest, ResumingUnpausesEverySourceAndRealTimeKeepsRunning) {
    auto& paused = engine::GameObject::create("Paused").addComponent<engine::AudioSource>();
    paused.clip = engine::AudioClip::create("otra", 60);
    paused.play();
    // Resuming keeps no record of who paused a source: this one starts playing again along with
    // the music.
    paused.pause();  // by another component, before the menu opened
    escape();
    const float real = Time::realtimeSinceStartup();
    const float scaled = Time::time();
    stepSeconds(2);
    // The real clock advances by the 2 seconds stepped, within 0.05 s or three frames at 60 per
    // second, while the scaled clock must not move at all.
    EXPECT_NEAR(Time::realtimeSinceStartup() - real, 2, 0.05);
    EXPECT_FLOAT_EQ(Time::time(), scaled);
    escape();
    EXPECT_TRUE(paused.isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(PauseTest, RestartSkipsTheNextLoadingScreenAndTheMenuLeavesTheMatch) {
    escape();
    menu->ReiniciarJuego();
    // These checks run before the next frame, while the old scene is still loaded: the restart
    // undoes the pause itself and does not leave that to the reload.
    EXPECT_TRUE(Scr_LoadingScreen::saltarPantallaDeCarga);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(GameState::isPaused);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(music->isPlaying());
    stepFrames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Scn_OpsMap");
    // The frame just stepped ran build() again, so menu now points to the new component.
    EXPECT_FALSE(menu->estaActivo) << "a fresh menu in the reloaded match";

    escape();
    menu->VolverAlMenuPrincipal();
    // Time scale is global and outlives the scene, so without this reset the main menu would start
    // frozen.
    EXPECT_EQ(Time::timeScale(), 1);
    stepFrames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "MenuPrincipal");
}

TEST_F(PauseTest, QuitAsksTheProgramToEnd) {
    menu->SalirDelJuego();
    EXPECT_TRUE(log().contains("Saliendo..."));
    // Quitting only records a request, which lets the test process go on and inspect it.
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
