#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to quit: the main loop ends the run in order at the end of the
// frame, so the saves of an orderly exit happen; a second signal ends the process at once.
#include <chrono>

namespace app {

class QuitSignals {
public:
    // Installs the handlers (once per process).
    static void install();
    // The first quit signal received, or 0.
    static int received();
    // Sleeps until the time, or less when a quit signal arrives.
    static void sleepUntil(std::chrono::steady_clock::time_point when);
    // "SIGTERM" and the like.
    static const char* name(int signal);
};

}  // namespace app
