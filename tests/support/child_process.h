#pragma once
// A program run as a child process, with its stderr (where the log goes) read through a pipe; killed
// when the test lets go of it before it ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);  // a sanitized build starts slowly

class ChildProcess {
public:
    ChildProcess(const std::string& binary, std::vector<std::string> args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        args.insert(args.begin(), binary);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~ChildProcess() {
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
    // Reads stderr until the pattern matches: its first capture, or empty when the process ends or
    // patience runs out.
    std::string waitForCapture(const std::string& pattern) {
        const std::regex re(pattern);
        std::smatch m;
        const auto deadline = Clock::now() + kPatience;
        while (!std::regex_search(log_, m, re)) {
            if (Clock::now() > deadline || !readSome(deadline)) return {};
        }
        return m[1].str();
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

}  // namespace testing_support
