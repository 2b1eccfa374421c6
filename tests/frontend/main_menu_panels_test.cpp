/*
 * Checks the menu's navigation, name entry, pickers, shop and coin label by calling its handlers
 * or by feeding it scripted mouse and keyboard input. Results are read from panels, labels, stored
 * preferences and the log. Stored values are set before the menu is built, because its start reads
 * them. Preferences, the map selection and the coin event are shared by all menus, so tests that
 * loop over cases set or clear what they depend on each time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/Scr_GameDifficultyManager.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene_manager.h"
#include "engine/display/application.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "main_menu_fixture.h"
#include "match/Scr_PlayerCoins.h"

namespace {

using frontend_test::MainMenuTest;
using DM = Scr_GameDifficultyManager;
using PanelsTest = MainMenuTest;

// Opening a panel closes the others, with one kind of exception: some buttons toggle their own
// panel when pressed again. The full-screen panels also switch off four main buttons until
// everything is closed.
TEST_F(PanelsTest, PanelsOpenAloneAndFullScreenOnesLockTheMainButtons) {
    Menu& m = buildMenu();
    EXPECT_FALSE(m.btn_more1->gameObject().activeSelf()) << "the second row starts hidden";
    EXPECT_FALSE(shown(m.panelOptions));

    // Opened first so that the play panel has something to close.
    m.ShowMenuCreateOrJoin();
    m.ShowMenuPlay();
    m.ShowMenuPlay();
    EXPECT_TRUE(shown(m.panelPlay)) << "pressed twice, still shown";
    EXPECT_FALSE(shown(m.panelCreateOrJoin));
    EXPECT_TRUE(m.btn_playOps->gameObject().activeSelf());
    m.ShowMenuPlayOps();
    EXPECT_TRUE(shown(m.panelPlayOps));
    EXPECT_FALSE(m.btn_playOps->gameObject().activeSelf());

    m.ShowMenuCreateOrJoin();
    m.ShowMenuCreateOrJoin();
    EXPECT_FALSE(shown(m.panelCreateOrJoin)) << "pressed twice, hidden again";
    m.ShowMenuCreate();
    // Joining is chosen while the create panel is up, which shows that the two replace each other.
    m.ShowMenuJoin();
    EXPECT_FALSE(shown(m.panelCreate));
    EXPECT_TRUE(shown(m.panelJoin));

    // Each panel is opened while the previous one is still up, so a count of 1 shows both that it
    // opened and that the earlier one was closed. The options come last and are still open for
    // CloseAllPanels below.
    for (void (Menu::*open)() : {&Menu::ShowLobbyPanel, &Menu::ShowShopPanel, &Menu::ShowNameChangePanel,
                                 &Menu::ExitGame, &Menu::ShowOptionsPanel}) {
        (m.*open)();
        int shownPanels = 0;
        for (const auto* p : {&m.panelPlay, &m.panelPlayOps, &m.panelJoin, &m.panelLobby, &m.panelShop,
                              &m.panelNameChange, &m.panelConfirmExit, &m.panelOptions})
            shownPanels += shown(*p);
        EXPECT_EQ(shownPanels, 1);
        for (const auto* b : {&m.btn_campain, &m.btn_multiplayer, &m.btn_namechange, &m.btn_options})
            EXPECT_FALSE((*b)->interactable);
        EXPECT_TRUE(m.btn_characters->interactable) << "not one of the four";
    }
    m.CloseAllPanels();
    EXPECT_FALSE(shown(m.panelOptions));
    EXPECT_TRUE(m.btn_options->interactable);

    // The extra buttons take the place of the first row, so the main buttons vanish and the back
    // button appears until the rows are swapped again.
    m.ShowMoreButtons();
    EXPECT_FALSE(m.btn_campain->gameObject().activeSelf());
    EXPECT_TRUE(m.btn_back->gameObject().activeSelf());
    m.HideMoreButtons();
    EXPECT_TRUE(m.btn_more->gameObject().activeSelf());
    EXPECT_FALSE(m.btn_more3->gameObject().activeSelf());

    // Leaving takes two steps. ExitGame only opens the confirmation, and the application is asked
    // to quit by ConfirmExit alone.
    m.ExitGame();
    m.CancelExit();
    EXPECT_FALSE(shown(m.panelConfirmExit));
    EXPECT_TRUE(m.btn_campain->interactable);
    EXPECT_FALSE(engine::Application::quitRequested());
    m.ConfirmExit();
    EXPECT_TRUE(engine::Application::quitRequested());
}

// A name is trimmed first, replaced by Player if nothing is left, and then cut to 20 UTF-16 code
// units without splitting a character. It is not trimmed again after the cut, which is why one
// expected name ends in a space.
TEST_F(PanelsTest, NameRules) {
    const std::string seedling = "\xF0\x9F\x8C\xB1";  // two UTF-16 code units
    std::string tenSeedlings;
    // Ten of these are 20 code units but 40 bytes in UTF-8, so a limit counted in bytes would cut
    // the name too early. With 19 letters before it, a seedling would reach 21 units and is
    // dropped whole; with 18 it fits exactly.
    for (int i = 0; i < 10; ++i) tenSeedlings += seedling;
    const std::pair<std::string, std::string> cases[] = {
        {"  Ana  ", "Ana"},
        {"", "Player"},
        {" \t\n ", "Player"},
        {"\xE3\x80\x80", "Player"},  // an ideographic space is white space too
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrst ", "abcdefghijklmnopqrst"},     // 21, the space trimmed
        {"abcdefghijklmnopqrs uvwx", "abcdefghijklmnopqrs "},  // the cut falls just after a space
        {"Ñandú Ñoño", "Ñandú Ñoño"},
        {tenSeedlings, tenSeedlings},                             // 20 code units
        {tenSeedlings + seedling, tenSeedlings},                  // 22
        {std::string(19, 'a') + seedling, std::string(19, 'a')},  // never half a character
        {std::string(18, 'a') + seedling + "b", std::string(18, 'a') + seedling},
        {" " + seedling + " ", seedling},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(Menu::NormalizePlayerName(typed), stored) << typed;
}

// The text is typed with spaces around it. The field keeps them, while the label and the store get
// the normalized name once the panel is closed.
TEST_F(PanelsTest, ANameTypedIntoTheFieldIsStoredAndSavedAtOnce) {
    Menu& m = buildMenu();
    EXPECT_EQ(m.inputNameChange->text(), "Player");
    EXPECT_EQ(label(m.labelPlayerName), "Player");
    DM::DificultadActual(Dificultad::Locura);  // pending until the store is saved
    m.ShowNameChangePanel();

    engine::ScriptedInput& device = engine::Input::device();
    device.setMousePosition({700, 500});
    stepFrames(1);
    // Press and release fall in separate frames so that the menu sees a complete click, which puts
    // the keyboard focus in the field.
    device.pressMouseButton(0);
    stepFrames(1);
    device.releaseMouseButton(0);
    stepFrames(1);
    // Six presses, one for each letter of "Player", the name shown when none is stored.
    for (int i = 0; i < 6; ++i) {
        device.pressKey(engine::KeyCode::Backspace);
        stepFrames(1);
        device.releaseKey(engine::KeyCode::Backspace);
    }
    ASSERT_TRUE(device.typeText("  Ñandú \xF0\x9F\x8C\xB1  "));
    stepFrames(1);
    device.pressKey(engine::KeyCode::Return);
    stepFrames(1);
    EXPECT_EQ(m.inputNameChange->text(), "  Ñandú \xF0\x9F\x8C\xB1  ");

    m.CloseNameChangePanel();
    EXPECT_FALSE(shown(m.panelNameChange));
    EXPECT_TRUE(m.btn_options->interactable);
    EXPECT_EQ(label(m.labelPlayerName), "Ñandú \xF0\x9F\x8C\xB1");
    EXPECT_EQ(m.inputNameChange->text(), "  Ñandú \xF0\x9F\x8C\xB1  ") << "the field keeps what was typed";
    // A second store opened on the same path reads the file itself, so these checks cannot pass on
    // values held only in memory. The difficulty set earlier is there too, as 3, because saving
    // the name writes the whole store.
    engine::Preferences fromDisk(engine::Preferences::shared().path());
    EXPECT_EQ(fromDisk.getString("NamePlayer"), "Ñandú \xF0\x9F\x8C\xB1");
    EXPECT_EQ(fromDisk.getInt("DifficultySelected"), 3);

    engine::destroy(m.gameObject());
    stepFrames(1);
    Menu& again = buildMenu();
    EXPECT_EQ(label(again.labelPlayerName), "Ñandú \xF0\x9F\x8C\xB1");
}

TEST_F(PanelsTest, DifficultyAndWaveLimitPickersWrapAround) {
    struct Case {
        int storedDifficulty, storedLimit;
        void (Menu::*press)();
        const char* difficulty;
        const char* limit;
    };
    // The difficulty wraps modulo 4: from -3, one step on is -2, which becomes 2 (DIFÍCIL), and
    // one step back is -4, which becomes 0 (FACIL). The limits run 0 for endless, then 5, 10, 15,
    // 20. A stored 7 is treated as the first of them, so the next is 5. Both labels are checked,
    // since one picker must leave the other alone.
    const Case cases[] = {
        {0, 10, &Menu::PreviousDifficulty, "LOCUUURAAA!!!", "10 OLEADAS"},
        {3, 10, &Menu::NextDifficulty, "FACIL", "10 OLEADAS"},
        {-3, 10, &Menu::NextDifficulty, "DIFÍCIL", "10 OLEADAS"},  // a hand-edited store: never negative
        {-3, 10, &Menu::PreviousDifficulty, "FACIL", "10 OLEADAS"},
        {1, 20, &Menu::NextWaveLimit, "NORMAL", "INFINIOPERACIONES"},
        {1, 0, &Menu::PreviousWaveLimit, "NORMAL", "20 OLEADAS"},
        {1, 7, &Menu::NextWaveLimit, "NORMAL", "5 OLEADAS"},  // not among the options: from the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedDifficulty) + " " + std::to_string(c.storedLimit));
        engine::Preferences::shared().setInt("DifficultySelected", c.storedDifficulty);
        engine::Preferences::shared().setInt("WaveLimitSelected", c.storedLimit);
        Menu& m = buildMenu();
        (m.*c.press)();
        EXPECT_EQ(label(m.lbl_difficulty), c.difficulty);
        EXPECT_EQ(label(m.lbl_waveLimit), c.limit);
        engine::destroy(m.gameObject());
        // The old menu is removed with this frame, before the next case writes its values and
        // builds another.
        stepFrames(1);
    }
}

// The menu goes to the character scene whatever the map selection holds. A blank selection only
// adds a warning.
TEST_F(PanelsTest, StartingOpsStoresTheChoiceAndLoadsTheCharacterScene) {
    // An empty scene is enough: the load needs a registered name, and only that name is checked.
    eng().registerScene("Scn_Characters", [] {});
    const char* warning =
        "[Scr_MainMenuManagerNew] No hay un mapa seleccionado (Scr_MapSelectorManager.MapaSeleccionado "
        "está vacío). Revisa que Scr_MapSelectorManager esté presente y activo en el panel Ops.";
    for (const char* map : {"", "  ", "Scn_OpsMap"}) {
        SCOPED_TRACE(map);
        log().clear();
        Scr_MapSelectorManager::MapaSeleccionado(map);
        DM::DificultadActual(Dificultad::Normal);
        DM::LimiteOleadasActual(LimiteOleadas::Infinitas);
        Menu& m = buildMenu();
        // One step on from Normal is Dificil. From endless, the first option, it is Cinco, stored
        // as 5.
        m.NextDifficulty();
        m.NextWaveLimit();
        m.StartGameOps();
        EXPECT_EQ(DM::DificultadActual(), Dificultad::Dificil);
        EXPECT_EQ(DM::LimiteOleadasActual(), LimiteOleadas::Cinco);
        EXPECT_EQ(engine::Preferences::shared().getInt("WaveLimitSelected"), 5);
        EXPECT_EQ(log().contains(engine::LogLevel::Warning, warning), std::string(map) != "Scn_OpsMap");
        // StartGameOps stores the choices at once, but the scene is checked only after a frame.
        stepFrames(1);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Scn_Characters");
        engine::Preferences::shared().deleteAll();
    }
}

// Each press schedules its own hide, and a later press does not postpone an earlier one. With
// presses at 0 and 3 s, the pop-up is still up at 4.9 s, hidden by 5.1 s, shown again by hand,
// still up at 7.9 s and hidden by 8.1 s.
TEST_F(PanelsTest, TheNotAvailablePopUpHidesFiveSecondsAfterEachPress) {
    Menu& m = buildMenu();
    m.notAvailablePopup->setActive(false);
    m.ShowNotAvailable();
    stepSeconds(3);
    m.ShowNotAvailable();
    stepSeconds(1.9);
    EXPECT_TRUE(shown(m.notAvailablePopup));
    stepSeconds(0.2);
    EXPECT_FALSE(shown(m.notAvailablePopup)) << "the first press's call";
    m.notAvailablePopup->setActive(true);
    stepSeconds(2.8);
    EXPECT_TRUE(shown(m.notAvailablePopup));
    stepSeconds(0.2);
    EXPECT_FALSE(shown(m.notAvailablePopup)) << "the second press's call, at 8 s";
}

TEST_F(PanelsTest, TheShopHidesAfterItsClosingClipUnlessReopened) {
    Menu& m = buildMenu();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters = {{"Close", engine::AnimatorParameterType::Trigger}};
    controller->states = {{"Open", 1.0f}, {"Closing", 0.5f}};
    controller->transitions = {{"", "Closing", {{engine::AnimatorConditionMode::If, "Close"}}}};
    // Added after the menu has started, so the reference is set by hand before the shop is first
    // closed.
    auto& animator = m.panelShop->addComponent<engine::Animator>();
    animator.setController(controller);
    m.panelShopAnimator = &animator;

    // Closed by a button, as the scene binds it: the click runs before the animator reads the trigger.
    m.btn_albums->onClick.add([&m] { m.CloseShopPanel(); });
    engine::ScriptedInput& mouse = engine::Input::device();
    // The centre of btn_albums, the fifth button in the fixture's row.
    mouse.setMousePosition({180, 20});
    m.ShowShopPanel();
    stepFrames(1);
    mouse.pressMouseButton(0);
    stepFrames(1);
    mouse.releaseMouseButton(0);
    stepFrames(1);
    EXPECT_TRUE(m.btn_options->interactable) << "at once";
    // At 60 frames a second, 29 frames are about 0.48 s and the clip needs 30. The two frames
    // after this check take the count to 31, past the clip and the frame in which it began.
    stepFrames(29);  // one frame, then almost the closing clip's 0.5 s
    EXPECT_TRUE(shown(m.panelShop));
    stepFrames(2);
    EXPECT_FALSE(shown(m.panelShop));

    m.ShowShopPanel();
    m.CloseShopPanel();
    stepSeconds(0.25);
    m.ShowShopPanel();  // reopened while the close still plays
    // The interrupted closing would have hidden the shop about 0.25 s into this wait.
    stepSeconds(1);
    EXPECT_TRUE(shown(m.panelShop));

    m.panelShopAnimator = nullptr;
    m.CloseShopPanel();
    EXPECT_FALSE(shown(m.panelShop)) << "without an animator, at once";
}

TEST_F(PanelsTest, TheCoinLabelFollowsTheWalletWhileTheMenuIsEnabled) {
    Menu& m = buildMenu();
    EXPECT_EQ(label(m.lbl_shopPlayerCoins), "0");
    // The event is raised directly, without a wallet, so only the menu's own subscription is under
    // test. The second raise comes while the menu is disabled and must leave 42 in place.
    Scr_PlayerCoins::OnCoinsChanged.raise(42);
    EXPECT_EQ(label(m.lbl_shopPlayerCoins), "42");
    m.setEnabled(false);
    Scr_PlayerCoins::OnCoinsChanged.raise(7);
    EXPECT_EQ(label(m.lbl_shopPlayerCoins), "42");
}

}  // namespace
