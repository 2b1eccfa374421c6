#include "app/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

namespace app {
namespace {

// Each case runs in a child process: the handlers must not stay installed in the test program.
TEST(QuitSignalsDeathTest, TheFirstSignalAsksTheSecondEndsAtOnce) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(QuitSignals::name(signal));
        EXPECT_EXIT(
            {
                QuitSignals::install();
                ::raise(signal);
                // The first one only asks; a sleep ends early once it has.
                const auto start = std::chrono::steady_clock::now();
                QuitSignals::sleepUntil(start + std::chrono::hours(1));
                std::exit(QuitSignals::received() == signal ? 7 : 1);
            },
            testing::ExitedWithCode(7), "");
        EXPECT_EXIT(
            {
                QuitSignals::install();
                ::raise(signal);
                ::raise(SIGTERM);
                std::exit(1);
            },
            testing::ExitedWithCode(128 + SIGTERM), "");
    }
}

TEST(QuitSignalsDeathTest, ASleepEndsWhenASignalArrivesDuringIt) {
    EXPECT_EXIT(
        {
            QuitSignals::install();
            // A timer sends the quit signal while the sleep is under way.
            ::signal(SIGALRM, [](int) { ::raise(SIGHUP); });
            ::alarm(1);
            const auto start = std::chrono::steady_clock::now();
            QuitSignals::sleepUntil(start + std::chrono::hours(1));
            const bool early = std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
            std::exit(early && QuitSignals::received() == SIGHUP ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace app
