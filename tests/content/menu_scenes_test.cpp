// The menus as the shipped scenes build them: the main menu's controls reach its handlers, and the match
// scenes carry a bound pause menu.
#include <gtest/gtest.h>

#include "content/scenes/menu_principal.h"
#include "content/scenes/partida_de_prueba.h"
#include "data/GameState.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/MenuEscape.h"
#include "frontend/Scr_MainMenuManagerNew.h"
#include "support/engine_fixture.h"

namespace {

using MenuScenesTest = testing_support::EngineTest;

// Looks the object up by name and calls its Button's click directly, so no pointer position or
// frame is involved. A failed ASSERT returns from this helper only: the calling test goes on with
// its next line.
void click(const char* button) {
    engine::GameObject* o = engine::GameObject::find(button);
    ASSERT_TRUE(o) << button;
    o->getComponent<engine::Button>()->click();
}

TEST_F(MenuScenesTest, TheMainMenuSceneStartsAndItsControlsReachTheMenu) {
    eng().registerScene(content::kEscenaMenuPrincipal, content::ConstruirMenuPrincipal);
    ASSERT_TRUE(eng().loadSceneNow(content::kEscenaMenuPrincipal));
    stepFrames(1);
    auto* menu = eng().findFirst<Scr_MainMenuManagerNew>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->current, SettingsData{});
    EXPECT_EQ(menu->labelPlayerName->text, "Player");
    // The two counts are summed, so a single warning or error from loading and starting the scene
    // is enough to fail.
    EXPECT_EQ(log().count(engine::LogLevel::Warning) + log().count(engine::LogLevel::Error), 0);

    // The options button by a real click (it sits at 40..260, 40..88).
    engine::ScriptedInput& mouse = engine::Input::device();
    // The centre of the button: (40 + 260) / 2 = 150 and (40 + 88) / 2 = 64. Move, press and
    // release get a frame each, so the press and the release are not seen in the same one.
    mouse.setMousePosition({150, 64});
    stepFrames(1);
    mouse.pressMouseButton(0);
    stepFrames(1);
    mouse.releaseMouseButton(0);
    stepFrames(1);
    ASSERT_TRUE(menu->panelOptions->activeSelf());
    click("PestanaVideo");
    EXPECT_EQ(menu->currentOptionsTab, Scr_MainMenuManagerNew::OptionsTab::Video);
    click("CalidadSiguiente");
    // The label follows the step at once, while the stored index is checked only after Aceptar has
    // closed the panel.
    EXPECT_EQ(menu->lbl_quality->text, "Alta");
    click("Aceptar");
    EXPECT_FALSE(menu->panelOptions->activeSelf());
    EXPECT_EQ(menu->current.qualityIndex, 2);

    click("Campana");
    click("JugarOps");
    EXPECT_TRUE(menu->panelPlayOps->activeSelf());
    click("DificultadSiguiente");
    EXPECT_EQ(menu->lbl_difficulty->text, "DIFÍCIL");
}

TEST_F(MenuScenesTest, TheMatchHasAPauseMenuBoundToItsButtons) {
    eng().registerScene(content::kEscenaPartidaDePrueba, content::ConstruirPartidaDePrueba);
    ASSERT_TRUE(eng().loadSceneNow(content::kEscenaPartidaDePrueba));
    stepFrames(1);
    engine::Input::device().pressKey(engine::KeyCode::Escape);
    stepFrames(1);
    EXPECT_TRUE(GameState::isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Clicked with no frame after it, so the handler itself has to clear the flag and bring the
    // time scale back from 0 to 1.
    click("BotonReanudar");
    EXPECT_FALSE(GameState::isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
