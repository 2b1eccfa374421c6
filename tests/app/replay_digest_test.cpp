// A recorded input file played headless gives the same final state every time, and another input another one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::shellQuoted;

std::string digestOf(const fs::path& dir, const std::string& replay) {
    const fs::path input = dir / "input.txt";
    std::ofstream(input) << replay;
    const auto r = testing_support::runCommand(
        shellQuoted(HUERTO_GAME_BINARY) +
        " --headless --scene Scn_OpsMap --seed 7 --fixed-dt 0.02 --frames 910 --digest --input " +
        shellQuoted(input.string()) + " --data-dir " + shellQuoted((dir / "data").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::size_t at = r.output.find("state digest ");
    return at == std::string::npos ? std::string() : r.output.substr(at + 13, 16);
}

TEST(ReplayDigest, TheSameReplayTwiceEndsInTheSameStateAndAnotherReplayDoesNot) {
    const fs::path dir = fs::temp_directory_path() / ("huerto_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // On the garden map, once its loading screen (15 s, 750 frames) lets the player go.
    const std::string walkAndFire =
        "761 key_down W\n763 mouse_down 0\n780 mouse_delta 35 0\n820 key_down A\n850 key_up A\n"
        "860 mouse_up 0\n";
    const std::string first = digestOf(dir, walkAndFire);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(digestOf(dir, walkAndFire), first);
    EXPECT_NE(digestOf(dir, "761 key_down S\n"), first);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
