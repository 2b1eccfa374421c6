/*
 * Follows a settings record from the JSON file into the menu, out to sliders, labels, display,
 * quality and audio, and back to disk. The live record is current; handlers edit it and the Apply
 * methods push it to the engine. Opening the options remembers a state that cancelling returns to,
 * and applying moves that state forward. Since the file is read when the menu starts, tests write
 * it before buildMenu. Display, quality and audio settings are global to the engine, so they are
 * read back from there and not from the menu.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/Scr_GraphicsQuality.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/display/application.h"
#include "engine/display/display.h"
#include "engine/display/quality_settings.h"
#include "engine/fx/light.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/post_process_volume.h"
#include "engine/fx/terrain.h"
#include "engine/input/input.h"
#include "engine/io/save_faults.h"
#include "main_menu_fixture.h"

namespace {

using engine::Application;
using engine::Display;
using engine::QualitySettings;
using frontend_test::MainMenuTest;

using SettingsTest = MainMenuTest;

// Every field away from its default, as a player who went through every option would leave them.
const char* const kEdited = R"({
    "sensitivity01": 0.25,
    "brightness01": 0.75,
    "displayModeIndex": 1,
    "resolutionIndex": 2,
    "qualityIndex": 0,
    "fpsIndex": 2,
    "vsyncIndex": 0,
    "masterVolume01": 0.5,
    "musicVolume01": 0.25,
    "sfxVolume01": 0
})";

// A missing file is normal on a first start: it gives a plain message and no warning, and the
// defaults are applied without creating a file.
TEST_F(SettingsTest, FirstStartAppliesTheDefaultsAndWritesNothing) {
    Menu& m = buildMenu();
    EXPECT_EQ(m.current, Menu::SettingsData{});
    EXPECT_EQ(Display::currentResolution().width, 1728);  // 0.9 of 1920 x 1080
    EXPECT_EQ(Display::currentResolution().height, 972);
    EXPECT_EQ(Display::fullScreenMode(), engine::FullScreenMode::ExclusiveFullScreen);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(label(m.lbl_quality), "Media");
    // Labels show the 0 to 1 values as percentages, so the default sensitivity of 0.5 reads 50.
    EXPECT_EQ(label(m.lbl_OptionsSensi), "50");
    EXPECT_FALSE(settingsOnDisk());
    EXPECT_TRUE(log().contains("[Settings] No se encontró un archivo JSON previo."));
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 0);
}

// Edits every option through its handler, saves, and starts a second menu from the file. The steps
// begin at the defaults: resolution index 5 goes back three to 2, quality 1 goes to 0, and frame
// rate index 1 goes to 2, which is the record in kEdited.
TEST_F(SettingsTest, SavedSettingsComeBackAtTheNextMenuStart) {
    // The "future" entry is unknown to the game. It is there to show that saving keeps such
    // entries.
    writeSettings(R"({"future": {"keep": [1, 2]}, "sensitivity01": 0.5})");
    Menu& m = buildMenu();
    m.ShowOptionsPanel();
    m.sld_OptionsSensi->setValue(0.25f);
    m.sld_OptionsBrightness->setValue(0.75f);
    m.NextChangeDisplayOptions();
    for (int i = 0; i < 3; ++i) m.PrevChangeScreenOptions();
    m.PrevChangeQuality();
    m.NextChangeFPS();
    m.sld_OptionsVolume->setValue(0.5f);
    m.sld_OptionsMusic->setValue(0.25f);
    m.sld_OptionsSound->setValue(0);
    m.AcceptAndCloseOptions();
    EXPECT_FALSE(shown(m.panelOptions));
    EXPECT_TRUE(
        log().contains("[Settings] ¡Archivo JSON GUARDADO con éxito!</b></color>\nRuta exacta del archivo: " +
                       settingsPath().string()));
    const auto saved = settingsOnDisk();
    ASSERT_TRUE(saved);
    // The parsed records are compared and not the text, because the saved file also holds the
    // unknown entry.
    EXPECT_EQ(SettingsFile::Leer(*saved)->corregido(), SettingsFile::Leer(kEdited)->corregido());
    EXPECT_NE(saved->find("\"keep\""), std::string::npos) << "what the game does not know is written back";

    engine::destroy(m.gameObject());
    stepFrames(1);
    Menu& again = buildMenu();
    EXPECT_EQ(again.current, SettingsFile::Leer(kEdited)->corregido());
    EXPECT_EQ(Display::fullScreenMode(), engine::FullScreenMode::Windowed);
    // Index 2 is a scale of 0.6, and 0.6 * 1920 = 1152.
    EXPECT_EQ(Display::currentResolution().width, 1152);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 120);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_FLOAT_EQ(again.sld_OptionsMusic->value(), 0.25f);
}

// Each field is judged alone. An index outside its table, a volume above 1, a string in place of a
// number and a number too large for a float all give the default, while the valid frame rate index
// and sensitivity survive.
TEST_F(SettingsTest, ABadFieldFallsBackToItsDefaultAndTheRestIsKept) {
    writeSettings(R"({"resolutionIndex": 99, "masterVolume01": 3, "qualityIndex": "Alta", "fpsIndex": 3,
                      "musicVolume01": 1e999, "sensitivity01": 0.25})");
    Menu& m = buildMenu();
    Menu::SettingsData expected;
    expected.fpsIndex = 3;
    expected.sensitivity01 = 0.25f;
    EXPECT_EQ(m.current, expected);
    // All bad fields share one warning, so the count stays at 1 however many there are.
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log().contains("resolutionIndex (99)"));
    EXPECT_TRUE(log().contains("qualityIndex (\"Alta\")"));

    // The file stays as it was until a save, which writes the corrected record and keeps the old file aside.
    const auto before = settingsOnDisk();
    stepFrames(3);
    EXPECT_EQ(settingsOnDisk(), before);
    m.SaveOptions();
    EXPECT_EQ(SettingsFile::Leer(*settingsOnDisk())->corregido(), expected);
    // The copy must equal the text from before the save, so the values that were rejected can
    // still be looked up by hand.
    EXPECT_EQ(engine::readFile(dataDir() / "settings_mainmenu.json.damaged"), before);
}

// The first save puts a file in place, and the quality is then changed so that a further save
// would write something different. A failed save must leave both that file and the edited record
// as they are.
TEST_F(SettingsTest, AFailedSaveKeepsTheFileAndTheRecord) {
    Menu& m = buildMenu();
    m.SaveOptions();
    m.NextChangeQuality();
    const Menu::SettingsData edited = m.current;
    engine::testing_io::expectFailedSavesKeepFile(settingsPath(), [&] {
        // SaveSettingsToDisk returns nothing that is used here, so success is judged by whether
        // the number of logged errors grew.
        const int errors = log().count(engine::LogLevel::Error);
        m.SaveSettingsToDisk();
        return log().count(engine::LogLevel::Error) == errors;
    });
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Error, "[Settings] Error al guardar configuración en disco: "));
    EXPECT_EQ(m.current, edited);
}

TEST_F(SettingsTest, AFileThatIsNotSettingsGivesTheDefaults) {
    // An object cut off before its end, valid JSON whose root is not an object, and bytes that are
    // not UTF-8. Each gives the defaults and leaves the file untouched.
    for (const char* text : {"{\"sensitivity01\": 0.2", "[1, 2]", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        writeSettings(text);
        Menu& m = buildMenu();
        EXPECT_EQ(m.current, Menu::SettingsData{});
        EXPECT_TRUE(log().contains("[Settings] Error al cargar configuración: "));
        EXPECT_TRUE(log().contains(". Cargando valores por defecto."));
        EXPECT_EQ(settingsOnDisk(), text);
        engine::destroy(m.gameObject());
        stepFrames(1);
        // Clears the messages of this case, which would otherwise satisfy the checks of the next
        // one.
        log().clear();
    }
}

// Percentages are rounded with halves going to the even number: 12.5 shows 12 and 37.5 shows 38.
// The options show the text of their table entry, so resolution index 0, a scale of 0.4, reads 768
// x 432.
TEST_F(SettingsTest, LabelsShowTheRecord) {
    Menu& m = buildMenu();
    m.current.sensitivity01 = 0.125f;  // 12.5: halves go to the even neighbour
    m.current.brightness01 = 0.375f;   // 37.5
    m.current.masterVolume01 = 1;
    m.current.musicVolume01 = 0.015f;
    m.current.sfxVolume01 = 0;
    m.current.displayModeIndex = 2;
    m.current.resolutionIndex = 0;
    m.current.qualityIndex = 2;
    m.current.fpsIndex = 4;
    m.current.vsyncIndex = 2;
    m.ApplySettingsToUI(m.current);
    const std::pair<engine::Ref<engine::Text>, const char*> expected[] = {
        {m.lbl_OptionsSensi, "12"},
        {m.lbl_OptionsBrightness, "38"},
        {m.lbl_OptionsVolume, "100"},
        {m.lbl_OptionsMusic, "2"},
        {m.lbl_OptionsSound, "0"},
        {m.lbl_display, "Ventana sin bordes"},
        {m.lbl_resolution, "768 x 432"},
        {m.lbl_quality, "Alta"},
        {m.lbl_fps, "ilim"},
        {m.lbl_vsync, "2x"},
    };
    for (const auto& [l, text] : expected) EXPECT_EQ(label(l), text);
    // One step back from index 4, unlimited, is 240. The vsync label must not change with it.
    m.PrevChangeFPS();
    EXPECT_EQ(label(m.lbl_fps), "240");
    EXPECT_EQ(label(m.lbl_vsync), "2x");

    // A record other than the live one shows in the labels as in the sliders.
    Menu::SettingsData shownRecord;
    shownRecord.sensitivity01 = 0.3f;
    shownRecord.qualityIndex = 0;
    shownRecord.musicVolume01 = 0.6f;
    // The sliders are bound to handlers that edit the live record. Showing another record moves
    // the sliders to its values, yet current must keep its 0.125.
    m.ApplySettingsToUI(shownRecord);
    EXPECT_FLOAT_EQ(m.sld_OptionsSensi->value(), 0.3f);
    EXPECT_EQ(label(m.lbl_OptionsSensi), "30");
    EXPECT_EQ(label(m.lbl_quality), "Baja");
    EXPECT_EQ(label(m.lbl_OptionsMusic), "60");
    EXPECT_FLOAT_EQ(m.current.sensitivity01, 0.125f) << "showing a record does not edit the live one";
}

TEST_F(SettingsTest, ResolutionIsAScaleOfTheNativeSize) {
    Menu& m = buildMenu();
    // The scales run from 0.4 to 1 in steps of 0.1, applied to 1920 x 1080. Index 3, for example,
    // is 0.7, which gives 1344 x 756.
    const std::pair<int, int> sizes[] = {{768, 432},  {960, 540},  {1152, 648}, {1344, 756},
                                         {1536, 864}, {1728, 972}, {1920, 1080}};
    ASSERT_EQ(m.ResolutionCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m.GetResolutionForIndex(i), sizes[i]) << i;

    struct Case {
        int nativeW, nativeH;
        float scale;
        int w, h;
    };
    // Small and odd sizes bring out the rounding. For 1 x 2 at 0.4 the products are 0.4 and 0.8:
    // the first rounds to 0 and is raised to 1, the second rounds to 1.
    const Case cases[] = {
        {1081, 2161, 0.5f, 540, 1080},  // 540.5 and 1080.5 round to the even neighbour
        {1, 2, 0.4f, 1, 1},             // never below one pixel
        {3, 3, 0.5f, 2, 2},             // 1.5 goes up to 2
    };
    for (const Case& c : cases) {
        m.cachedNativeW = c.nativeW;
        m.cachedNativeH = c.nativeH;
        // A table with one entry makes index 0 the scale of the case. The cached native size is
        // set directly, so the display is not asked.
        m.resolutionScaleMobile = {c.scale};
        EXPECT_EQ(m.GetResolutionForIndex(0), std::make_pair(c.w, c.h)) << c.nativeW;
    }
    // Read from the display once, when first needed.
    m.cachedNativeW = -1;
    // The -1 above marks the size as not yet read, so the next call takes it from the display. The
    // table still holds the 0.5 of the last case, giving 2560 * 0.5 = 1280 and 1440 * 0.5 = 720.
    Display::setNativeResolution({2560, 1440, 60});
    EXPECT_EQ(m.GetResolutionForIndex(0), std::make_pair(1280, 720));
}

TEST_F(SettingsTest, VolumesGoToTheMixerInDecibels) {
    Menu& m = buildMenu();
    m.audioMixer = engine::AudioMixer::create("Main");
    // Only two parameters are exposed. The one for effects is left out on purpose for the warning
    // checked further down.
    m.audioMixer->exposeParameter("MasterVolume", 0);
    m.audioMixer->exposeParameter("MusicVolume", 0);
    const std::pair<float, float> cases[] = {
        {1, 0},   {0.5f, -6.0206f}, {0.1f, -20}, {0.0001f, -80}, {0.00011f, -79.17f},
        {0, -80}, {-2, -80},        {7, 0}};
    for (auto [v, db] : cases) {
        m.SetMixerVolume01("MasterVolume", v);
        // Starts at 1, which no case expects, so a value that was never read back cannot pass.
        float got = 1;
        ASSERT_TRUE(m.audioMixer->getFloat("MasterVolume", got));
        EXPECT_NEAR(got, db, 0.01f) << v;
    }
    // The floor is a field read at each conversion, so a change applies from the next call on.
    m.mixerMinDb = -40;
    m.SetMixerVolume01("MasterVolume", 0.001f);  // -60 dB, raised to the floor
    float got = 0;
    m.audioMixer->getFloat("MasterVolume", got);
    EXPECT_FLOAT_EQ(got, -40);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 0);

    // The effects parameter is missing: a warning naming it, the others still set.
    m.current.masterVolume01 = 1;
    m.current.musicVolume01 = 0.1f;
    // Music at 0.1 is -20 dB, above the floor of -40 set earlier, so it arrives unchanged even
    // though the effects parameter fails.
    m.ApplyMixerVolumes(m.current);
    m.audioMixer->getFloat("MusicVolume", got);
    EXPECT_NEAR(got, -20, 0.01f);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log().contains("SfxVolume"));
    m.SetMixerVolume01("  ", 0.5f);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1) << "a blank name is skipped";
}

// With no mixer assigned, the master volume goes to the listener, and music and effects go to the
// volume of each listed source. A music volume of 2 is limited to 1 both in the source and in the
// record.
TEST_F(SettingsTest, WithoutAMixerVolumesGoToTheListenerAndTheListedSources) {
    Menu& m = buildMenu();
    auto& music = engine::GameObject::create("Music").addComponent<engine::AudioSource>();
    auto& sound = engine::GameObject::create("Sound").addComponent<engine::AudioSource>();
    m.fuentesMusica = {&music};
    // The empty entry must be skipped without stopping the others from being set.
    m.fuentesSonido = {&sound, nullptr};
    m.current.masterVolume01 = 0.75f;
    m.current.musicVolume01 = 2;
    m.current.sfxVolume01 = 0.25f;
    m.ApplyMixerVolumes(m.current);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.75f);
    EXPECT_FLOAT_EQ(music.volume, 1);
    EXPECT_FLOAT_EQ(m.current.musicVolume01, 1) << "clamped in the record too";
    EXPECT_FLOAT_EQ(sound.volume, 0.25f);
}

TEST_F(SettingsTest, VerticalSyncOverridesTheFrameRateTarget) {
    Menu& m = buildMenu();
    struct Case {
        int fpsIndex, vsyncIndex, target;
    };
    // The frame rate options are 30, 60, 120, 240 and -1 for unlimited. With vsync on, the target
    // is -1 whatever the option: index 2 would be 120 but gives -1. The last case turns vsync off
    // again and must bring the 240 back.
    const Case cases[] = {{0, 0, 30}, {4, 0, -1}, {2, 1, -1}, {3, 2, -1}, {3, 0, 240}};
    for (const Case& c : cases) {
        m.current.fpsIndex = c.fpsIndex;
        m.current.vsyncIndex = c.vsyncIndex;
        m.ApplyVideoSettings(m.current);
        EXPECT_EQ(Application::targetFrameRate(), c.target) << c.fpsIndex << " " << c.vsyncIndex;
        EXPECT_EQ(QualitySettings::vSyncCount(), c.vsyncIndex);
    }
    m.ApplySettingsToUI(m.current);
    m.current.vsyncIndex = 1;
    m.ApplySettingsToUI(m.current);
    EXPECT_EQ(label(m.lbl_fps), "240") << "the option still shows while vsync overrides it";
}

// Level 0 turns everything off, level 1 leaves out only grass and post-processing, and level 2
// turns everything on. Each level must reach the global flags, the engine's quality settings and
// the listed scene objects alike.
TEST_F(SettingsTest, QualityLevelsSwitchFlagsAndSceneObjects) {
    Menu& m = buildMenu();
    auto& terrain = engine::GameObject::create("Terrain").addComponent<engine::Terrain>();
    auto& volume = engine::GameObject::create("Volume").addComponent<engine::PostProcessVolume>();
    auto& light = engine::GameObject::create("Light").addComponent<engine::Light>();
    auto& particles = engine::GameObject::create("Sparks").addComponent<engine::ParticleSystem>();
    m.terrains = {&terrain};
    m.postProcessVolume = &volume;
    m.dynamicLights = {&light};
    m.particleSystemsToToggle = {&particles};
    // The start has already applied a quality level. Clearing the flag makes the menu take the 70
    // set next as the distance to restore.
    m.shadowDistanceCacheada = false;
    QualitySettings::setShadowDistance(70);

    struct Case {
        int q;
        bool shadows, grass, post, rest;
    };
    // Level 0 comes first because it sets the shadow distance to 0. Level 1 can then return to 70
    // only if the distance was remembered before that, and not read again afterwards.
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, false, false, true}, {2, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        m.ApplyGraphicsQualityLevel(c.q);
        EXPECT_EQ(Scr_GraphicsQuality::ShadowsEnabled(), c.shadows);
        EXPECT_EQ(Scr_GraphicsQuality::GrassEnabled(), c.grass);
        EXPECT_EQ(Scr_GraphicsQuality::PostProcessingEnabled(), c.post);
        EXPECT_EQ(Scr_GraphicsQuality::ParticlesEnabled(), c.rest);
        EXPECT_EQ(Scr_GraphicsQuality::DynamicLightsEnabled(), c.rest);
        EXPECT_FLOAT_EQ(terrain.detailObjectDistance, c.grass ? 150 : 0);
        EXPECT_EQ(volume.enabled(), c.post);
        EXPECT_EQ(particles.gameObject().activeSelf(), c.rest);
        EXPECT_EQ(light.enabled(), c.rest);
        EXPECT_EQ(light.shadows, c.rest ? engine::LightShadows::Soft : engine::LightShadows::None);
        EXPECT_EQ(QualitySettings::shadows(),
                  c.rest ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.rest ? 70 : 0)
            << "the first distance comes back";
    }
    m.current.qualityIndex = 0;
    m.ApplyVideoSettings(m.current);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
}

// The values restored by the button belong to each tab and are not the first-start defaults:
// quality goes to 2 and not 1, and the volumes to 0.5 and not 1. Fields of the other two tabs must
// keep what kEdited holds.
TEST_F(SettingsTest, RestoreDefaultsResetsOnlyTheCurrentTab) {
    writeSettings(kEdited);
    struct Case {
        void (Menu::*tab)();
        void (*expect)(Menu::SettingsData&);
    };
    const Case cases[] = {
        {&Menu::ShowOptionsPanelControls, [](Menu::SettingsData& d) { d.sensitivity01 = 0.5f; }},
        {&Menu::ShowOptionsPanelVideo,
         [](Menu::SettingsData& d) {
             d.brightness01 = 0.5f;
             d.displayModeIndex = 0;
             d.resolutionIndex = 6;  // asked for 8, clamped to the table
             d.qualityIndex = 2;
             d.fpsIndex = 1;
             d.vsyncIndex = 1;
         }},
        {&Menu::ShowOptionsPanelAudio,
         [](Menu::SettingsData& d) { d.masterVolume01 = d.musicVolume01 = d.sfxVolume01 = 0.5f; }},
    };
    Menu& m = buildMenu();
    for (const Case& c : cases) {
        // Reads the file again so that each case starts from kEdited, whatever the tab before it
        // changed.
        m.LoadOptions();
        m.ShowOptionsPanel();
        (m.*c.tab)();
        m.RestoreDefaults();
        // Starts from the saved record and changes only the fields of the tab, so a reset that
        // reaches into another tab fails the comparison.
        Menu::SettingsData expected = SettingsFile::Leer(kEdited)->corregido();
        c.expect(expected);
        EXPECT_EQ(m.current, expected) << static_cast<int>(m.currentOptionsTab);
        EXPECT_EQ(settingsOnDisk(), kEdited) << "restoring saves nothing";
        // Going back counts as a cancel, so the record returns to what it was when the panel
        // opened.
        m.BackToMainMenu();
        EXPECT_EQ(m.current, SettingsFile::Leer(kEdited)->corregido());
        if (c.tab == &Menu::ShowOptionsPanelVideo) {
            EXPECT_EQ(Application::targetFrameRate(), -1)
                << "the restored video stays applied after the cancel";
        }
    }
}

// The state to return to is taken when the panel opens. Cancelling puts back the record, the
// sliders and the audio, which is needed because edits to the volume are heard while the panel is
// still open.
TEST_F(SettingsTest, CancelRestoresTheSettingsFromBeforeThePanelOpened) {
    writeSettings(kEdited);
    Menu& m = buildMenu();
    // Never opened: a cancel keeps what was loaded.
    m.BackToMainMenu();
    EXPECT_EQ(m.current, SettingsFile::Leer(kEdited)->corregido());

    m.ShowOptionsPanel();
    EXPECT_TRUE(shown(m.panelOptions));
    EXPECT_FALSE(m.btn_options->interactable);
    m.ShowOptionsPanelAudio();
    m.sld_OptionsVolume->setValue(0.9f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.9f) << "heard at once";
    m.NextChangeQuality();
    // The options button is a toggle, and closing the panel this way discards the edits just as
    // the back button does.
    m.ShowOptionsPanel();  // pressed again: cancel
    EXPECT_FALSE(shown(m.panelOptions));
    EXPECT_TRUE(m.btn_options->interactable);
    EXPECT_EQ(m.current, SettingsFile::Leer(kEdited)->corregido());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_FLOAT_EQ(m.sld_OptionsVolume->value(), 0.5f);

    // Applied edits are the new point a cancel returns to.
    m.ShowOptionsPanel();
    m.NextChangeQuality();
    // The quality goes from 0 to 1, which is applied, then back to 0, which is not. The cancel
    // must therefore return to 1, not to the 0 in the file.
    m.ApplyOptions();
    m.PrevChangeQuality();
    m.BackToMainMenu();
    EXPECT_EQ(m.current.qualityIndex, 1);
}

// Choosing a tab moves its button to the front panel and sends the others to the background, shows
// only its own content, and paints its button white while the rest turn grey.
TEST_F(SettingsTest, TabsMoveTheirButtonsAndShowTheirContent) {
    Menu& m = buildMenu();
    m.ShowOptionsPanel();
    EXPECT_EQ(m.currentOptionsTab, Menu::OptionsTab::Controls);
    ASSERT_TRUE(m.btnImageVideo) << "taken from its button at creation";
    // Taken before the change of parent, which would shift the button if its position on screen
    // were not preserved.
    const glm::vec3 before = m.btn_oVideo->transform().position();
    m.ShowOptionsPanelVideo();
    EXPECT_EQ(m.btn_oVideo->transform().parent(), &m.panelOptionsFrontGround->transform());
    EXPECT_EQ(m.btn_oControls->transform().parent(), &m.panelOptionsBackGround->transform());
    EXPECT_EQ(m.btn_oVideo->transform().position(), before) << "keeps its place on screen";
    EXPECT_TRUE(shown(m.panelOptionsVideo));
    EXPECT_FALSE(shown(m.panelOptionsControls));
    EXPECT_FALSE(shown(m.panelOptionsAudio));
    EXPECT_EQ(m.btnImageVideo->color, engine::Color::white());
    EXPECT_EQ(m.btnImageAudio->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

// With no entries there is nothing to step through or look up, and wrapping an index by a count of
// zero would be undefined. The pickers, the label and the video settings must each pass over the
// table, leaving the index at its default of 1.
TEST_F(SettingsTest, AnEmptyOptionTableSkipsItsPicker) {
    Menu& m = buildMenu();
    // 75 is not among the options, so finding it again at the end shows that the target was never
    // set.
    Application::setTargetFrameRate(75);
    m.fpsOptions.clear();
    m.lbl_fps->text = "before";
    m.NextChangeFPS();
    m.PrevChangeFPS();
    m.ApplySettingsToUI(m.current);
    m.ApplyVideoSettings(m.current);
    EXPECT_EQ(m.current.fpsIndex, 1);
    EXPECT_EQ(label(m.lbl_fps), "before");
    EXPECT_EQ(Application::targetFrameRate(), 75);
}

// Runs the whole path from the mouse through the slider and its bound handler to the record, the
// label and the file.
TEST_F(SettingsTest, ASliderDraggedWithTheMouseEditsTheSensitivity) {
    Menu& m = buildMenu();
    m.ShowOptionsPanel();
    engine::ScriptedInput& mouse = engine::Input::device();
    // x 250 is a quarter of the way along the 200 wide slider, and the drag to 350 is (350 - 200)
    // / 200 = 0.75. Press, move and release each get their own frame so that the drag is seen as
    // one.
    mouse.setMousePosition({250, 200});  // the sensitivity slider spans x 200..400
    stepFrames(1);
    mouse.pressMouseButton(0);
    stepFrames(1);
    mouse.setMousePosition({350, 200});
    stepFrames(1);
    mouse.releaseMouseButton(0);
    stepFrames(1);
    EXPECT_FLOAT_EQ(m.current.sensitivity01, 0.75f);
    EXPECT_EQ(label(m.lbl_OptionsSensi), "75");
    m.SaveOptions();
    EXPECT_FLOAT_EQ(SettingsFile::Leer(*settingsOnDisk())->leido.sensitivity01, 0.75f);
}

}  // namespace
