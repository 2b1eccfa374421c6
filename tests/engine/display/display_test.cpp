/*
 * Writes the static display, quality and application settings and reads them back through their
 * getters, or through Screen, whose size has to follow Display. Most tests share the engine
 * fixture and run on its defaults, with later checks building on the state that earlier calls in
 * the same test left behind. A refused value is checked twice: by the warning in the log and by
 * the state that stayed as it was. The last test builds two engines in a row by hand, to show that
 * values held in statics do not leak from one engine into the next.
 */
#include "engine/display/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/display/application.h"
#include "engine/display/quality_settings.h"
#include "engine/render/screen.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class DisplayTest : public testing_support::EngineTest {};

TEST_F(DisplayTest, DefaultsToTheNativeFullHdDisplay) {
    EXPECT_EQ(Display::nativeResolution(), (Resolution{1920, 1080, 60}));
    EXPECT_EQ(Display::currentResolution(), (Resolution{1920, 1080, 60}));
    EXPECT_TRUE(Display::fullScreen());
    const auto& list = Display::resolutions();
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), (Resolution{1920, 1080, 60}));
    EXPECT_NE(std::find(list.begin(), list.end(), Resolution{1280, 720, 60}), list.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_LE(list[i].width, 1920);
        EXPECT_LE(list[i].height, 1080);
        if (i > 0) {
            // Strictly rising by width, then by height, which also rules out duplicates and makes
            // back() the largest entry.
            EXPECT_TRUE(list[i - 1].width < list[i].width ||
                        (list[i - 1].width == list[i].width && list[i - 1].height < list[i].height));
        }
    }
}

TEST_F(DisplayTest, SetResolutionWritesTheScreenSizeAndMode) {
    struct Case {
        int w, h;
        FullScreenMode mode;
        int hz;
        bool fullScreen;
    };
    // The rows run in order on one engine. The last one leaves 1920x1080 in FullScreenWindow, and
    // the checks after the loop rely on that.
    const Case cases[] = {
        {1280, 720, FullScreenMode::Windowed, 0, false},
        {1600, 900, FullScreenMode::ExclusiveFullScreen, 144, true},
        {1024, 768, FullScreenMode::MaximizedWindow, 0, true},
        {1920, 1080, FullScreenMode::FullScreenWindow, 0, true},
    };
    for (const auto& c : cases) {
        Display::setResolution(c.w, c.h, c.mode, c.hz);
        EXPECT_EQ(Screen::width(), c.w);
        EXPECT_EQ(Screen::height(), c.h);
        EXPECT_EQ(Display::fullScreenMode(), c.mode);
        EXPECT_EQ(Display::fullScreen(), c.fullScreen);
        // A rate of 0 falls back to 60, the rate of the native display, while an explicit 144 is
        // kept although it is above the native one.
        EXPECT_EQ(Display::currentResolution(), (Resolution{c.w, c.h, c.hz ? c.hz : 60}));
    }
    // One bad dimension drops the whole call: neither the height of 600 nor the Windowed mode is
    // taken over.
    Display::setResolution(0, 600, FullScreenMode::Windowed);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "0x600 refused"));
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Display::fullScreenMode(), FullScreenMode::FullScreenWindow);

    Display::setFullScreen(false);
    EXPECT_EQ(Display::fullScreenMode(), FullScreenMode::Windowed);
    Display::setFullScreen(true);
    EXPECT_EQ(Display::fullScreenMode(), FullScreenMode::FullScreenWindow);
}

TEST_F(DisplayTest, ASmallerNativeDisplayTrimsTheListAndTheScreen) {
    // The screen is still 1920x1080 here, so the smaller native size has to shrink it as well as
    // the list. The listed modes take on the new rate of 75.
    Display::setNativeResolution({1366, 768, 75});
    for (const auto& r : Display::resolutions()) {
        EXPECT_LE(r.width, 1366);
        EXPECT_LE(r.height, 768);
        EXPECT_EQ(r.refreshRate, 75);
    }
    EXPECT_EQ(Display::resolutions().back(), (Resolution{1366, 768, 75}));
    EXPECT_EQ(Screen::width(), 1366);
    EXPECT_EQ(Screen::height(), 768);
}

TEST_F(DisplayTest, QualityLevelsApplyTheirSettings) {
    const auto names = QualitySettings::names();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), "Very Low");
    EXPECT_EQ(names.back(), "Ultra");
    // The start level is 5, the last index of the six names.
    EXPECT_EQ(QualitySettings::getQualityLevel(), 5);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);

    QualitySettings::setQualityLevel(0);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 15.0f);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 0.3f);

    // Single settings change on top of the level, until a level is applied again.
    QualitySettings::setShadowDistance(-5);
    // Out of range values are clamped instead of refused: 9 becomes 4, and the distance of -5
    // becomes 0.
    QualitySettings::setVSyncCount(9);
    QualitySettings::setMaximumLODLevel(2);
    QualitySettings::setLodCrossFadeDuration(0.25f);
    EXPECT_EQ(QualitySettings::shadowDistance(), 0.0f);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 2);
    // Applying a level overwrites the maximum LOD level of 2 with 0, but the cross fade duration
    // is not part of a level and keeps its 0.25.
    QualitySettings::setQualityLevel(2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 0);
    EXPECT_FLOAT_EQ(QualitySettings::lodCrossFadeDuration(), 0.25f);

    // Valid levels are 0 to 5, so 6 is one past the end and level 2 stays in force.
    QualitySettings::setQualityLevel(6);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no quality level 6"));
    EXPECT_EQ(QualitySettings::getQualityLevel(), 2);

    // Replacing the table also applies a level: the maximum LOD level of 1 read below is the last
    // field of Potato at index 0. Fine gives only its name and leaves the other fields to their
    // defaults.
    QualitySettings::setLevels({{"Potato", 0, ShadowQuality::Disable, 5, 0.2f, 1}, {"Fine"}}, 0);
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Potato", "Fine"}));
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 1);
}

TEST_F(DisplayTest, QuitAndFrameRate) {
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(eng().quitRequested());
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::setTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // Zero is stored as -1, the same value that is read before any rate has been set.
    Application::setTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST(DisplayStaticsTest, SettingsResetWithEachEngine) {
    {
        // The inner scope destroys this engine before the next one is built.
        Engine e;
        Display::setNativeResolution({1280, 720, 50});
        Display::setResolution(800, 600, FullScreenMode::Windowed);
        QualitySettings::setQualityLevel(1);
        Application::setTargetFrameRate(144);
    }
    Engine e;
    EXPECT_EQ(Display::nativeResolution(), Display::kDefaultNative);
    EXPECT_EQ(Display::currentResolution(), Display::kDefaultNative);
    EXPECT_EQ(Display::fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(Display::resolutions().back(), Display::kDefaultNative);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 5);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
