// Runs the real game binary as a player or a service manager would, and stops it with signals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/quit_signals.h"
#include "data/Scr_AutorevivirInventory.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scr_PlantInventory.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/definition_assets.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "frontend/Scrb_StickerPackData.h"
#include "match/Scr_PlayerCoins.h"
#include "support/child_process.h"

extern char** environ;

namespace app {
namespace {

// The game as a child process, with its stderr (where the log goes) read through a pipe.
class GameProcess : public testing_support::ChildProcess {
public:
    explicit GameProcess(std::vector<std::string> args) : ChildProcess(HUERTO_GAME_BINARY, std::move(args)) {}
};

class GameBinary : public testing::Test {
protected:
    GameBinary() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~GameBinary() override { std::filesystem::remove_all(dir); }

    // A headless run that ends by itself with status 0 and nothing warned or failed in its log.
    // The log goes to `log` when given.
    static void runsToTheEndWithoutAWarning(std::vector<std::string> args, std::string* log = nullptr) {
        GameProcess game(std::move(args));
        ASSERT_TRUE(game.started());
        const std::optional<int> status = game.wait();
        ASSERT_TRUE(status) << game.log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.log();
        EXPECT_THAT(game.log(), testing::Not(testing::HasSubstr("warning: ")));
        EXPECT_THAT(game.log(), testing::Not(testing::HasSubstr("error: ")));
        if (log) *log = game.log();
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("huerto-game-" + std::to_string(::getpid()));
};

TEST_F(GameBinary, AQuitSignalEndsTheRunInOrderAndSavesTheChangedPreference) {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(QuitSignals::name(s));
        std::filesystem::remove_all(dir / "data");
        // An open-ended run: only the signal can end it.
        GameProcess game(
            {"--headless", "--data-dir", (dir / "data").string(), "--set-pref", "NamePlayer=Rosa"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLog("Running scene 'Scn_MainMenu'")) << game.log();
        game.signal(s);
        const std::optional<int> status = game.wait();
        ASSERT_TRUE(status) << "did not end: " << game.log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_THAT(game.log(), testing::HasSubstr(std::string("Quitting on ") + QuitSignals::name(s)));
        EXPECT_EQ(engine::Preferences(dir / "data" / "preferences.json").getString("NamePlayer"), "Rosa");
    }
}

TEST_F(GameBinary, ABadCommandLineExitsWithTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--seed", "-1"}, "huerto: --seed needs a whole number"},
        {{"--fixed-dt", "1e-300", "--seconds", "1"}, "huerto: --fixed-dt"},
        {{"--input", "/dev/zero"}, "huerto: --input '/dev/zero': not a regular file"},
        {{"--headless", "--scene", "Nope\x1b[2J"},
         "unknown scene 'Nope\\x1b[2J' (known: Gameplay, MenuPrincipal, Scn_Characters, Scn_MainMenu, "
         "Scn_Multiplayer, Scn_OpsMap, Scn_SalaPorCodigo, Scn_SalaPorCodigoJuego)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        GameProcess game(args);
        ASSERT_TRUE(game.started());
        const std::optional<int> status = game.wait();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
        EXPECT_THAT(game.log(), testing::HasSubstr(c.message));
    }
}

TEST_F(GameBinary, ABoundedRunWithTheShortestFrameTimeEnds) {
    GameProcess game({"--headless", "--fixed-dt", "0.000001", "--seconds", "0.0005", "--data-dir",
                      (dir / "data").string()});
    ASSERT_TRUE(game.started());
    const std::optional<int> status = game.wait();
    ASSERT_TRUE(status) << game.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// The number after `label` in the last line of the log that has it, or -1.
long long numberAfter(const std::string& log, const std::string& label) {
    const std::regex re(label + " ?([0-9]+)");
    long long last = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        last = std::stoll((*it)[1].str());
    return last;
}

// The shipped long-run replay: from the title screen, matches on the hardest difficulty with no wave limit,
// played by the recorder bot, which raises the structures and fights. Its first 200 s must run without a
// warning, in a live match: zombies killed (each pays into the coins file) and the garden still standing,
// not a defeat screen frozen since the first waves.
TEST_F(GameBinary, TheLongRunReplayPlaysAMatchWithoutAWarning) {
    const std::filesystem::path data = dir / "data";
    const std::string replay = std::string(HUERTO_SOURCE_DIR) + "/tests/app/partida_sin_fin.txt";
    const long long seed = numberAfter(engine::readFile(replay).value_or(""), "--seed");
    ASSERT_GE(seed, 0);
    std::string log;
    runsToTheEndWithoutAWarning({"--headless", "--fixed-dt", "0.0166666667", "--seed", std::to_string(seed),
                                 "--seconds", "200", "--input", replay, "--data-dir", data.string()},
                                &log);
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("fue destruida")));
    const Scr_PlayerCoins::Contenido coins =
        Scr_PlayerCoins::Leer(engine::readFile(data / "coins.dat").value_or(""));
    ASSERT_EQ(coins.lectura, Scr_PlayerCoins::Lectura::Valida);
    EXPECT_GE(coins.total, 200) << "fewer than twenty kills' worth";
}

// The shipped five-wave replay, from launch through a match on the easiest difficulty to the shop, played by
// the binary in a fresh profile: it must reach the same game the recorder bot played. What it buys is the
// pack of the characters not yet owned, so that pack's price and grants are what the files must show.
TEST_F(GameBinary, TheFiveWaveReplayWinsItsMatchAndBuysAPackWithTheCoinsWon) {
    const std::filesystem::path data = dir / "data";
    const std::string replay = std::string(HUERTO_SOURCE_DIR) + "/tests/app/cinco_oleadas.txt";
    // Its frames hold for the seed it was recorded with, which its header gives.
    const long long seed = numberAfter(engine::readFile(replay).value_or(""), "--seed");
    ASSERT_GE(seed, 0);
    // It ends through the menu's own exit, long before the bound.
    runsToTheEndWithoutAWarning({"--headless", "--fixed-dt", "0.0166666667", "--seed", std::to_string(seed),
                                 "--seconds", "3600", "--input", replay, "--data-dir", data.string()});

    // Written by the results screen just before it goes back to the menu.
    const int kills = engine::Preferences(data / "preferences.json").getInt("LastMatchKills", -1);
    EXPECT_GT(kills, 20);

    engine::setDataFolder(data);
    {
        // Read outside the game's scenes, the definitions miss the sprites those register: not this test's
        // business.
        const engine::LogCapture quiet;
        engine::Engine eng;
        const auto pack = engine::DefinitionAssets::load<Scrb_StickerPackData>("sobre_cosecha");
        ASSERT_TRUE(pack) << "the pack the replay buys";
        const Scr_PlayerCoins::Contenido coins =
            Scr_PlayerCoins::Leer(engine::readFile(data / "coins.dat").value_or(""));
        ASSERT_EQ(coins.lectura, Scr_PlayerCoins::Lectura::Valida);
        // A won five-wave match pays 300 for the last wave, 1000 for the zone and 10 a kill, and 25 or 50 for
        // each of the four waves before; a lost one pays neither of the first two.
        const int won = coins.total + pack->cost;
        const int waves = won - 300 - 1000 - 10 * kills;
        EXPECT_TRUE(waves >= 4 * 25 && waves <= 4 * 50 && waves % 25 == 0)
            << won << " coins won with " << kills << " kills";

        std::vector<int> expected;
        for (const auto& c : pack->possibleCharacterVariants)
            if (c && !c->unlockedByDefault) expected.push_back(c->variantId);
        ASSERT_EQ(static_cast<int>(expected.size()), pack->totalItems);
        EXPECT_THAT(Scr_CharacterInventory::UnlockedIds(), testing::UnorderedElementsAreArray(expected));
        EXPECT_FALSE(std::filesystem::exists(data / Scr_PlantInventory::FileName))
            << "the pack has no plants";
        EXPECT_EQ(engine::Preferences(data / "preferences.json").getInt(Scr_AutorevivirInventory::Key, 0), 0)
            << "nor auto-revive items";
    }
    engine::setDataFolder({});
}

// Three processes of the real game over UDP on 127.0.0.1: a dedicated server on a port the system picks
// (no race for a free port), a client that holds fire and one that watches. Both clients join and see both
// characters; the watcher sees the shooter's shot effects, which only the server's accepted shots send.
TEST_F(GameBinary, AServerAndTwoClientsPlayOverUdp) {
    const std::string fire = (dir / "fire.txt").string();
    std::ofstream(fire) << "1 mouse_down 0\n";
    GameProcess server({"--headless", "--server", "127.0.0.1:0", "--data-dir", (dir / "server").string()});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.waitForLog("Running scene 'Scn_Multiplayer'")) << server.log();
    const long long port = numberAfter(server.log(), "listening on 127.0.0.1:");
    ASSERT_GT(port, 0) << server.log();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    GameProcess shooter({"--headless", "--client", address, "--seconds", "5", "--input", fire, "--data-dir",
                         (dir / "shooter").string()});
    GameProcess watcher(
        {"--headless", "--client", address, "--seconds", "5", "--data-dir", (dir / "watcher").string()});
    ASSERT_TRUE(shooter.started() && watcher.started());
    for (GameProcess* client : {&shooter, &watcher}) {
        const std::optional<int> status = client->wait();
        ASSERT_TRUE(status) << client->log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << client->log();
        EXPECT_THAT(client->log(), testing::HasSubstr("net: joined as connection"));
        EXPECT_THAT(client->log(), testing::HasSubstr("net: 2 players in view"));
        EXPECT_EQ(numberAfter(client->log(), "malformed"), 0) << client->log();
    }
    EXPECT_GT(numberAfter(watcher.log(), "calls"), 0) << watcher.log();
    server.signal(SIGTERM);
    const std::optional<int> status = server.wait();
    ASSERT_TRUE(status) << server.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << server.log();
    EXPECT_THAT(server.log(), testing::HasSubstr("net: player joined (connection 1)"));
    EXPECT_THAT(server.log(), testing::HasSubstr("net: player joined (connection 2)"));
    // The shooter's requests arrived and none was malformed or refused.
    EXPECT_GT(numberAfter(server.log(), "calls"), 0) << server.log();
    EXPECT_EQ(numberAfter(server.log(), "malformed"), 0);
    EXPECT_EQ(numberAfter(server.log(), "refused"), 0);
}

}  // namespace
}  // namespace app
