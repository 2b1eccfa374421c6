#include "app/quit_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace app {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t firstSignal = 0;

// Only async-signal-safe work here: a flag for the main loop, or _exit for an impatient second signal.
extern "C" void onQuitSignal(int signal) {
    if (firstSignal != 0) ::_exit(128 + signal);
    firstSignal = signal;
}

}  // namespace

void QuitSignals::install() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // While one quit signal is handled the others wait, so two at once still count as two.
    for (int s : kQuitSignals) sigaddset(&action.sa_mask, s);
    // Interrupted reads and writes resume; sleeps do not (they never restart), which wakes the pacing.
    action.sa_flags = SA_RESTART;
    for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

int QuitSignals::received() { return firstSignal; }

void QuitSignals::sleepUntil(std::chrono::steady_clock::time_point when) {
    // steady_clock is CLOCK_MONOTONIC, so its time since epoch is an absolute time for that clock.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    while (firstSignal == 0 && ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}

}  // namespace app
