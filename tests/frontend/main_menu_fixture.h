/*
 * Gives tests a running menu without a scene file, along with helpers that read its panels, its
 * labels and its settings file. buildMenu creates the menu on an inactive object, fills in its
 * references, activates it and normally steps the first frame. Settings and preferences read at
 * start must therefore be written before that call. Building again replaces the remembered menu
 * and canvas, so the helpers always refer to the newest one.
 */
#pragma once
// A main-menu scene built in code: every panel, button, slider, label and the name field the menu uses,
// with the sliders bound to their handlers as the scene binds them.
#include <string>

#include "engine/core/game_object.h"
#include "engine/io/file_io.h"
#include "engine/ui/ui_fixture.h"
#include "frontend/Scr_MainMenuManagerNew.h"

namespace frontend_test {

class MainMenuTest : public ui_test::UiTest {
protected:
    using Menu = Scr_MainMenuManagerNew;

    // Created once per test and not in buildMenu, so a test that builds several menus still has a
    // single event system.
    MainMenuTest() { engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>(); }

    std::filesystem::path settingsPath() const { return dataDir() / "settings_mainmenu.json"; }
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed but goes on
    // running.
    void writeSettings(const std::string& text) {
        ASSERT_TRUE(engine::writeFileAtomic(settingsPath(), text));
    }
    // Empty when there is no file, which is how a test shows that nothing was saved.
    std::optional<std::string> settingsOnDisk() const { return engine::readFile(settingsPath()); }

    // Builds the scene; the menu starts in the next frame unless `start` is false.
    Menu& buildMenu(bool start = true) {
        engine::Canvas& canvas = makeCanvas();
        canvas_ = &canvas.transform();
        engine::GameObject& root = engine::GameObject::create("MenuManager");
        root.setActive(false);  // references are set before its creation callback runs, as a scene does
        Menu& m = root.addComponent<Menu>();
        menu_ = &m;

        // The panels are created active, so one that a test finds hidden was hidden by the menu.
        for (auto* panel :
             {&m.panelPlay, &m.panelCreateOrJoin, &m.panelCreate, &m.panelJoin, &m.panelLobby,
              &m.panelNameChange, &m.panelShop, &m.panelPlayOps, &m.panelConfirmExit, &m.notAvailablePopup,
              &m.panelOptions, &m.panelOptionsBackGround, &m.panelOptionsFrontGround, &m.panelOptionsControls,
              &m.panelOptionsVideo, &m.panelOptionsAudio})
            *panel = &child("panel");
        // Centres lie 40 apart and the buttons are 30 wide, so they never overlap. The order fixes
        // the positions: btn_albums is the fifth, at x = 20 + 4 * 40 = 180, where the shop test
        // clicks.
        float x = 20;
        for (auto* b : {&m.btn_campain, &m.btn_multiplayer, &m.btn_characters, &m.btn_stickerShop,
                        &m.btn_albums, &m.btn_more, &m.btn_more1, &m.btn_more2, &m.btn_more3, &m.btn_back,
                        &m.btn_options, &m.btn_namechange, &m.btn_playCampain, &m.btn_playOps}) {
            *b = &button(*canvas_, "button", {x, 20}, {30, 30});
            x += 40;
        }
        x = 20;
        // The tabs start under the background panel, because choosing one moves it to the front
        // panel.
        for (auto* b : {&m.btn_oControls, &m.btn_oVideo, &m.btn_oAudio}) {
            *b = &button(m.panelOptionsBackGround->transform(), "tab", {x, 60}, {30, 30});
            x += 40;
        }
        float y = 200;
        for (auto* s : {&m.sld_OptionsSensi, &m.sld_OptionsBrightness, &m.sld_OptionsVolume,
                        &m.sld_OptionsMusic, &m.sld_OptionsSound}) {
            // With its centre at x 300 and a width of 200, each slider spans 200 to 400. The drag
            // test derives its values from that.
            engine::GameObject& o = element(*canvas_, "slider", {0, 0}, {300, y}, {200, 20});
            o.addComponent<engine::Image>();
            *s = &o.addComponent<engine::Slider>();
            y += 40;
        }
        // The first two handlers take no value, so the one passed by the slider is dropped. The
        // handlers hold the menu by reference and must not fire after it is destroyed.
        m.sld_OptionsSensi->onValueChanged.add([&m](float) { m.ChangeSensiOptionPanel(); });
        m.sld_OptionsBrightness->onValueChanged.add([&m](float) { m.ChangeBrightness(); });
        m.sld_OptionsVolume->onValueChanged.add([&m](float v) { m.OnMasterVolumeSliderChanged(v); });
        m.sld_OptionsMusic->onValueChanged.add([&m](float v) { m.OnMusicVolumeSliderChanged(v); });
        m.sld_OptionsSound->onValueChanged.add([&m](float v) { m.OnSFXVolumeSliderChanged(v); });
        for (auto* l : {&m.lbl_OptionsSensi, &m.lbl_display, &m.lbl_resolution, &m.lbl_quality, &m.lbl_fps,
                        &m.lbl_vsync, &m.lbl_OptionsBrightness, &m.lbl_OptionsVolume, &m.lbl_OptionsMusic,
                        &m.lbl_OptionsSound, &m.labelPlayerName, &m.lbl_difficulty, &m.lbl_waveLimit,
                        &m.lbl_shopPlayerCoins})
            *l = &child("label").addComponent<engine::Text>();
        // The name test clicks the centre of this field, (700, 500), to give it focus.
        engine::GameObject& field = element(*canvas_, "name", {0, 0}, {700, 500}, {200, 30});
        field.addComponent<engine::Image>();
        m.inputNameChange = &field.addComponent<engine::InputField>();

        // Activated only once the references and handlers are in place, since activation is what
        // lets the menu run.
        root.setActive(true);
        if (start) stepFrames(1);
        return m;
    }

    Menu& menu() { return *menu_; }
    bool shown(const engine::Ref<engine::GameObject>& panel) const { return panel->activeSelf(); }
    std::string label(const engine::Ref<engine::Text>& t) const { return t->text; }

private:
    engine::GameObject& child(const char* name) {
        engine::GameObject& o = engine::GameObject::create(name);
        o.transform().setParent(canvas_, false);
        return o;
    }

    // Both are null until buildMenu runs, so child() and menu() must not be used before it.
    // Neither owns its object.
    engine::Transform* canvas_ = nullptr;
    Menu* menu_ = nullptr;
};

}  // namespace frontend_test
