// The game in a real window under a virtual X server: a scripted walk with the trigger held, and the
// picture checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/png_pixels.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::loadPng;
using testing_support::Pixels;
using testing_support::shellQuoted;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing_support::runCommand("command -v xvfb-run").exitCode != 0)
            GTEST_SKIP()
                << "xvfb-run is not installed (scripts/install-deps.sh installs it): window test skipped";
        dir = fs::temp_directory_path() / ("huerto_window_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs the garden map in a 1280 x 720 window for 120 frames after its loading screen (900 frames), with
    // the replay; returns its log.
    std::string play(const std::string& replay, const std::string& extra = "") {
        const fs::path input = dir / "input.txt";
        std::ofstream(input) << replay;
        // The sanitizers' leak check would report the GL driver's own allocations.
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                shellQuoted(HUERTO_GAME_BINARY) +
                                " --scene Scn_OpsMap --frames 1020 --fixed-dt 0.0166667 --input " +
                                shellQuoted(input.string()) + " --screenshot-at 16.99 " +
                                shellQuoted((dir / "shot.png").string()) + " --data-dir " +
                                shellQuoted((dir / "data").string()) + extra;
        const auto r = testing_support::runCommand(cmd);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }

    fs::path dir;
};

TEST_F(WindowTest, AWalkWithTheTriggerHeldShowsTheGardenTheHudAndTheShots) {
    const std::string log = play("901 key_down W\n905 mouse_down 0\n940 key_down D\n970 key_up D\n");
    if (log.find("No window") != std::string::npos) GTEST_SKIP() << "no GL window under Xvfb here: " << log;
    ASSERT_NE(log.find("Screenshot written"), std::string::npos) << log;
    const Pixels shot = loadPng(dir / "shot.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    std::set<unsigned> colours;
    int bulletOrZombie = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.at(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            const bool bullet = p[0] > 200 && p[1] > 200 && p[2] < 150;
            const bool zombie = p[2] > p[1] + 40 && p[0] > p[1] + 20;
            bulletOrZombie += bullet || zombie;
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(bulletOrZombie, 100);

    // The heart sits near the HUD's top-left corner; the sky is what the top middle shows.
    const unsigned char* heart = shot.at(60, 60);
    const unsigned char* sky = shot.at(640, 4);
    EXPECT_NE(std::vector<unsigned char>(heart, heart + 3), std::vector<unsigned char>(sky, sky + 3));
    EXPECT_GT(heart[0], 150);
    EXPECT_LT(heart[1], 100);
}

}  // namespace
