// Two real games meet in a room on the real room server, over UDP on 127.0.0.1: three processes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/child_process.h"

namespace netplay_test {
namespace {

using testing_support::ChildProcess;

// Starts the server and two headless games as child processes and follows them through their logs.
// Values pass from one to the next: the server's port goes to both games, and the code captured
// from Ana's log goes to Leo. Each wait also fixes the order, so a process starts only once what
// it depends on is ready. The fixture owns a temporary folder, removed at the end.
class RoomProcesses : public testing::Test {
protected:
    RoomProcesses() { std::filesystem::create_directories(dir); }
    ~RoomProcesses() override { std::filesystem::remove_all(dir); }
    // Each game has its own data folder, so the preferences of the two processes cannot mix.
    std::vector<std::string> game(const std::string& port, const std::string& name,
                                  std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless",        "--scene",    "Scn_SalaPorCodigo",   "--rooms",
                                      "127.0.0.1:" + port, "--data-dir", (dir / name).string(), "--set-pref",
                                      "NamePlayer=" + name};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // The process id in the name keeps simultaneous runs out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("huerto-rooms-" + std::to_string(::getpid()));
};

TEST_F(RoomProcesses, TwoGamesMeetInARoomCodeAndSeeEachOthersCharacters) {
    // Port 0: the server takes a free port and says which, so no two runs race for one.
    ChildProcess server(HUERTO_ROOMS_BINARY, {"--port", "0"});
    ASSERT_TRUE(server.started());
    const std::string port = server.waitForCapture(R"(listening on 127\.0\.0\.1:(\d+)\n)");
    ASSERT_FALSE(port.empty()) << server.log();

    ChildProcess ana(HUERTO_GAME_BINARY, game(port, "Ana", {"--room-create", "--seed", "5"}));
    ASSERT_TRUE(ana.waitForLog("Sala creada o unida con exito")) << ana.log();
    const std::string code = ana.waitForCapture(R"(joined room '(\d+)' as actor 1 of 1)");
    ASSERT_FALSE(code.empty()) << ana.log();
    ASSERT_TRUE(ana.waitForLog("of actor 1 (mine)")) << ana.log();

    ChildProcess leo(HUERTO_GAME_BINARY, game(port, "Leo", {"--room-join", code}));
    ASSERT_TRUE(leo.waitForLog("joined room '" + code + "' as actor 2 of 2")) << leo.log();
    // Ana's character was buffered on the server for Leo, and is not Leo's own.
    ASSERT_TRUE(leo.waitForLog("of actor 1 (not mine)")) << leo.log();
    ASSERT_TRUE(leo.waitForLog("of actor 2 (mine)")) << leo.log();
    ASSERT_TRUE(ana.waitForLog("of actor 2 (not mine)")) << ana.log();

    // Ana stops while Leo is still in the room, so his log can show her character being removed.
    ana.signal(SIGTERM);
    const auto anaStatus = ana.wait();
    // A normal exit with status 0 means the game handled SIGTERM and shut down; a process killed
    // by the signal would fail WIFEXITED.
    ASSERT_TRUE(anaStatus && WIFEXITED(*anaStatus) && WEXITSTATUS(*anaStatus) == 0) << ana.log();
    EXPECT_TRUE(leo.waitForLog("removed with its owner")) << leo.log();
    leo.signal(SIGTERM);
    ASSERT_TRUE(leo.wait());

    server.signal(SIGTERM);
    const auto serverStatus = server.wait();
    ASSERT_TRUE(serverStatus && WIFEXITED(*serverStatus) && WEXITSTATUS(*serverStatus) == 0) << server.log();
    // Both games have ended by now, so no room is open. Only Leo counts as a join; creating the
    // room does not.
    EXPECT_NE(server.log().find("rooms served 1, open 0, joins 1"), std::string::npos) << server.log();
}

}  // namespace
}  // namespace netplay_test
