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
#include <string>
#include <vector>

#include "app/quit_signals.h"
#include "engine/io/preferences.h"

extern char** environ;

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);  // a sanitized build starts slowly

// The game as a child process, with its stderr (where the log goes) read through a pipe.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        args.insert(args.begin(), HUERTO_GAME_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, HUERTO_GAME_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~GameProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }

    bool started() const { return pid_ > 0; }
    // Reads stderr until it holds text (true) or the process ends or patience runs out (false).
    bool waitForLog(const std::string& text) {
        const auto deadline = Clock::now() + kPatience;
        while (log_.find(text) == std::string::npos) {
            if (Clock::now() > deadline || !readSome(deadline)) return false;
        }
        return true;
    }
    // The exit status, or nullopt when it did not end in time (it is then killed).
    std::optional<int> wait() {
        const auto deadline = Clock::now() + kPatience;
        while (readSome(deadline)) {
        }
        int status = 0;
        while (Clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return status_ = status;
            ::usleep(10000);
        }
        return std::nullopt;
    }
    void signal(int s) { ::kill(pid_, s); }
    const std::string& log() const { return log_; }

private:
    bool readSome(Clock::time_point deadline) {
        pollfd p{err_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(err_, buf, sizeof buf);
        if (n <= 0) return false;
        log_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    std::string log_;
    std::optional<int> status_;
};

class GameBinary : public testing::Test {
protected:
    GameBinary() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~GameBinary() override { std::filesystem::remove_all(dir); }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("huerto-game-" + std::to_string(::getpid()));
};

TEST_F(GameBinary, AQuitSignalEndsTheRunInOrderAndSavesTheChangedPreference) {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(QuitSignals::name(s));
        std::filesystem::remove_all(dir / "data");
        // An open-ended run: only the signal can end it.
        GameProcess game({"--headless", "--scene", "Boot", "--data-dir", (dir / "data").string(),
                          "--set-pref", "NamePlayer=Rosa"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLog("Running scene 'Boot'")) << game.log();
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
         "unknown scene 'Nope\\x1b[2J' (known: Boot, MenuPrincipal, Scn_Characters, Scn_MainMenu, "
         "Scn_OpsMap)"},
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

}  // namespace
}  // namespace app
