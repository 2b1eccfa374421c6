/*
 * Steps real engine frames to check two overlay tools: a frame-rate label, judged by its text and
 * the place of its box, and a screenshot key, judged by the PNG files and log entries it leaves.
 * Each fixture builds its component on the shared engine fixture, and the tests then set time,
 * screen size or keys and step frames before reading the outcome. The screenshot fixture chooses
 * the data folder before a capture component exists, and results are read back by listing that
 * folder. Both halves load a second scene to show that the first instance stays and a later copy
 * goes.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/screenshot.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "frontend/FPSCounter.h"
#include "frontend/ScreenshotCapture.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class FpsCounterTest : public testing_support::EngineTest {
protected:
    // Activation happens before the return, so the label already exists and tests may read fpsText
    // without stepping a frame.
    FPSCounter& counter(FPSCounter::ScreenCorner corner = FPSCounter::ScreenCorner::TopLeft) {
        auto& o = engine::GameObject::create("FPS");
        o.setActive(false);  // settings first, as a scene file would give them
        auto& c = o.addComponent<FPSCounter>();
        c.corner = corner;
        o.setActive(true);
        return c;
    }
};

TEST_F(FpsCounterTest, ShowsTheRoundedRateEachIntervalOnUnscaledTime) {
    FPSCounter& c = counter();
    ASSERT_TRUE(c.fpsText);
    EXPECT_EQ(c.fpsText->text, "FPS: --");
    EXPECT_EQ(c.fpsText->gameObject().name, "FPSText");
    EXPECT_EQ(c.fpsText->fontSize, 36);
    EXPECT_EQ(c.fpsText->color, (engine::Color{0, 1, 0, 1}));
    // At 60 frames a second, 15 frames are 0.25 s, short of the 0.3 s interval; the 5 after them
    // make 0.33 s, so one refresh has happened.
    stepFrames(15);
    EXPECT_EQ(c.fpsText->text, "FPS: --");  // not refreshed before 0.3 s
    stepFrames(5);
    EXPECT_EQ(c.fpsText->text, "FPS: 60");

    // Scaled time stands still from here on, so the label can only change if the counter measures
    // unscaled time.
    engine::Time::setTimeScale(0);
    setFrameTime(1.0 / 30);
    stepSeconds(0.7);  // past the window that mixed both rates
    EXPECT_EQ(c.fpsText->text, "FPS: 30");
}

TEST_F(FpsCounterTest, TheBoxSitsPaddedFromItsCornerInReferencePixels) {
    struct Case {
        FPSCounter::ScreenCorner corner;
        int screenW, screenH;
        glm::vec2 outerCorner;  // the box corner nearest the screen corner, in screen pixels
        // Clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
        int cornerIndex;        // of RectTransform::worldCorners
        engine::TextAnchor alignment;
    };
    // Screen y grows upwards, so a padding of 20 puts the bottom right corner at (1920 - 20, 20)
    // and the top left one at (20, 1080 - 20). At 3840x2160 the scale is 2 and 40 comes off
    // instead: (3840 - 40, 2160 - 40).
    const Case cases[] = {
        {FPSCounter::ScreenCorner::BottomRight, 1920, 1080, {1900, 20}, 3, engine::TextAnchor::LowerRight},
        {FPSCounter::ScreenCorner::TopLeft, 1920, 1080, {20, 1060}, 1, engine::TextAnchor::UpperLeft},
        // Twice the reference size: the padding doubles with the scale.
        {FPSCounter::ScreenCorner::TopRight, 3840, 2160, {3800, 2120}, 2, engine::TextAnchor::UpperRight},
        {FPSCounter::ScreenCorner::BottomLeft, 3840, 2160, {40, 40}, 0, engine::TextAnchor::LowerLeft},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.corner));
        engine::Screen::setSize(k.screenW, k.screenH);
        FPSCounter& c = counter(k.corner);
        stepFrames(1);
        c.fpsText->canvas()->refreshLayout();
        const auto corners = c.fpsText->rectTransform()->worldCorners();
        const glm::vec2 p(corners[k.cornerIndex]);  // an overlay's world space is screen pixels
        EXPECT_NEAR(p.x, k.outerCorner.x, 0.01f);
        EXPECT_NEAR(p.y, k.outerCorner.y, 0.01f);
        EXPECT_EQ(c.fpsText->alignment, k.alignment);
        EXPECT_EQ(c.fpsText->canvas()->sortingOrder, 32767);
        // Only one counter may exist and it outlives scenes, so this one has to be gone before the
        // next case creates its own, which would otherwise remove itself as a later copy.
        engine::destroy(c.gameObject());
        stepFrames(1);
    }
}

TEST_F(FpsCounterTest, OneCounterLastsTheRunAndLaterCopiesRemoveThemselves) {
    eng().registerScene("Next", [] { engine::GameObject::create("Second").addComponent<FPSCounter>(); });
    FPSCounter& first = counter();
    stepFrames(1);
    ASSERT_TRUE(eng().loadSceneNow("Next"));
    stepFrames(1);
    EXPECT_EQ(FPSCounter::instance(), &first);
    EXPECT_EQ(eng().findAll<FPSCounter>().size(), 1u);
    // The whole object of the copy goes, not just its component.
    EXPECT_EQ(eng().findByName("Second"), nullptr);
}

class ScreenshotTest : public testing_support::EngineTest {
protected:
    ScreenshotTest() {
        // The shots go into the game's data folder, never beside it.
        engine::setDataFolder(dataDir() / "profile");
        // Only the path is formed here, which leaves a test free to put a plain file in the
        // folder's place before the component looks for it.
        shotsDir = dataDir() / "profile" / "Screenshots";
        engine::Screen::setSize(320, 200);  // small frames keep the encoding quick
    }
    // The stepped frame lets the component prepare its folder, or disable itself on failure,
    // before the test goes on.
    ScreenshotCapture& capture() {
        auto& c = engine::GameObject::create("Shots").addComponent<ScreenshotCapture>();
        stepFrames(1);
        return c;
    }
    // One frame runs with the key down and one after its release, so that a following call counts
    // as a new press.
    void pressF12() {
        engine::Input::device().pressKey(engine::KeyCode::F12);
        stepFrames(1);
        engine::Input::device().releaseKey(engine::KeyCode::F12);
        stepFrames(1);
    }
    // Gives an empty list when the folder is missing or is a plain file, where a directory
    // iterator would throw. Directory order is unspecified, hence the sort.
    std::vector<fs::path> shots() const {
        std::vector<fs::path> out;
        if (fs::is_directory(shotsDir))
            for (const auto& e : fs::directory_iterator(shotsDir)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Reads the size from the PNG header: 8 signature bytes, then the length and type of the first
    // chunk (4 bytes each), then width at 16 and height at 20. Both need 24 bytes; a missing,
    // shorter or different file gives {-1, -1}.
    static std::pair<int, int> pngSize(const fs::path& p) {
        const std::string bytes = engine::readFile(p).value_or("");
        if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {-1, -1};
        // PNG integers are big-endian: 00 00 01 40 gives 256 + 64 = 320. Without the casts a
        // signed char would spoil bytes above 127, such as the C8 of a height of 200.
        auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(bytes[at]) << 24) |
                   (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                   (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                   static_cast<unsigned char>(bytes[at + 3]);
        };
        return {be32(16), be32(20)};
    }

    // Whether the name is the one given for one of the local seconds in [from, to].
    static bool namedInSeconds(const std::string& name, std::time_t from, std::time_t to) {
        // Both ends are included, because the clock may tick over between the two readings taken
        // around a capture.
        for (std::time_t s = from; s <= to; ++s) {
            std::tm local{};
            localtime_r(&s, &local);
            if (name == ScreenshotCapture::NombreDeArchivo(320, 200, local)) return true;
        }
        return false;
    }

    fs::path shotsDir;
};

TEST_F(ScreenshotTest, FileNamesCarryTheScreenSizeAndTheLocalTime) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 must come out as 01.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(ScreenshotCapture::NombreDeArchivo(1920, 1080, t),
              "Screenshot_1920x1080_2026-01-05_07-03-09.png");
    t.tm_hour = 23;
    EXPECT_EQ(ScreenshotCapture::NombreDeArchivo(640, 360, t), "Screenshot_640x360_2026-01-05_23-03-09.png");
}

TEST_F(ScreenshotTest, TheKeySavesAPngOfTheScreenBesideTheDataFolder) {
    ScreenshotCapture& c = capture();
    EXPECT_EQ(fs::path(c.rutaCarpeta), fs::absolute(shotsDir));
    EXPECT_TRUE(fs::is_directory(shotsDir));

    const std::time_t before = std::time(nullptr);
    pressF12();
    const std::time_t after = std::time(nullptr);
    const auto files = shots();
    ASSERT_EQ(files.size(), 1u);
    // The name's time is one of the local seconds the capture could have happened in.
    EXPECT_TRUE(namedInSeconds(files[0].filename().string(), before, after)) << files[0];
    EXPECT_EQ(pngSize(files[0]), std::make_pair(320, 200));
}

TEST_F(ScreenshotTest, TheRenderersFrameIsWhatIsSaved) {
    engine::ScreenCapture::setFrameSource([](engine::ScreenImage& img) {
        img.width = 4;
        img.height = 2;
        // Four bytes for each pixel, 32 in all. The 4x2 size differs from the 320x200 screen, so
        // the saved header tells which of the two was written.
        img.rgba.assign(4 * 2 * 4, 200);
        return true;
    });
    capture();
    pressF12();
    const auto files = shots();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(pngSize(files[0]), std::make_pair(4, 2));
}

TEST_F(ScreenshotTest, CapturesInTheSameSecondAreAllKept) {
    capture();
    const std::time_t before = std::time(nullptr);
    engine::Input::device().pressKey(engine::KeyCode::F12);
    stepFrames(1);
    // Release and new press fall between two frames, so each of the three frames sees a fresh
    // press with no idle frame in between.
    engine::Input::device().releaseKey(engine::KeyCode::F12);
    engine::Input::device().pressKey(engine::KeyCode::F12);
    stepFrames(1);
    engine::Input::device().releaseKey(engine::KeyCode::F12);
    engine::Input::device().pressKey(engine::KeyCode::F12);
    stepFrames(1);
    const std::time_t after = std::time(nullptr);
    const auto files = shots();
    ASSERT_EQ(files.size(), 3u);
    // A name already taken gets "_2", "_3" before its extension.
    for (const auto& f : files) {
        // Takes the suffix off to get back the plain timed name: "..._07-03-09_2.png" becomes
        // "..._07-03-09.png". Unsuffixed names stay as they are, since their seconds follow a
        // hyphen. If the clock ticked over between shots, fewer names carry a suffix and the check
        // still holds.
        std::string name = f.filename().string();
        for (const char* n : {"_2.png", "_3.png"})
            if (name.size() > 6 && name.compare(name.size() - 6, 6, n) == 0)
                name.replace(name.size() - 6, 6, ".png");
        EXPECT_TRUE(namedInSeconds(name, before, after)) << f;
    }
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeDisablesCapturesWithAnError) {
    // create_directories returns true only if it made something, so this also asserts that the
    // profile folder was not there yet.
    ASSERT_TRUE(fs::create_directories(shotsDir.parent_path()));
    ASSERT_TRUE(engine::writeFileAtomic(shotsDir, "not a folder"));
    ScreenshotCapture& c = capture();
    EXPECT_FALSE(c.enabled());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[ScreenshotCapture]"));
    pressF12();
    EXPECT_TRUE(fs::is_regular_file(shotsDir));
}

TEST_F(ScreenshotTest, ACaptureThatFailsDisablesCapturesWithAnError) {
    ScreenshotCapture& c = capture();
    // The folder was fine at startup and is lost afterwards, so the failure comes at capture time.
    // With a file in its place, making the folder again cannot succeed either.
    fs::remove_all(shotsDir);
    ASSERT_TRUE(engine::writeFileAtomic(shotsDir, "in the way"));
    pressF12();
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1);
    pressF12();  // no second attempt
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1);
}

TEST_F(ScreenshotTest, ALaterCopyRemovesItselfAndShotsKeepTheFirstFolder) {
    eng().registerScene("Next", [] {
        auto& o = engine::GameObject::create("SecondShots");
        // Inactive while the name is set, so the copy carries a different folder name before it
        // wakes.
        o.setActive(false);
        o.addComponent<ScreenshotCapture>().nombreCarpeta = "Other";
        o.setActive(true);
    });
    ScreenshotCapture& first = capture();
    ASSERT_TRUE(eng().loadSceneNow("Next"));
    stepFrames(1);
    EXPECT_EQ(ScreenshotCapture::Instancia(), &first);
    EXPECT_EQ(eng().findByName("SecondShots", true), nullptr);
    pressF12();
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_FALSE(fs::exists(dataDir() / "Other"));
}

}  // namespace
