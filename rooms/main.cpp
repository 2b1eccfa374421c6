// huerto-rooms: the room service's server. Serves until SIGINT or SIGTERM, then prints what it served.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/room_server_host.h"
#include "engine/net/room_server_options.h"

namespace {

// volatile sig_atomic_t is the type a signal handler may portably write; the main loop reads it
// once per pass.
volatile std::sig_atomic_t gQuit = 0;
void onSignal(int) { gQuit = 1; }

// Resident and peak memory in KiB, from the kernel's view of this process.
std::string memoryLine() {
    std::ifstream in("/proc/self/status");
    std::string line, rss, peak;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only the start of the line, and substr(6) cuts the label:
        // "VmRSS:", a tab and "5120 kB" leave the tab and "5120 kB", which trim then cleans.
        if (line.rfind("VmRSS:", 0) == 0) rss = line.substr(6);
        if (line.rfind("VmHWM:", 0) == 0) peak = line.substr(6);
    }
    // For an empty string find_first_not_of returns npos and erase removes nothing, so a field
    // that was not found prints as blank.
    auto trim = [](std::string s) { return s.erase(0, s.find_first_not_of(" \t")); };
    return "memory " + trim(rss) + " (peak " + trim(peak) + ")";
}

// Writes to stderr, apart from the help text that goes to stdout. The casts make each counter
// match its %llu whatever its own integer type is.
void printStats(const engine::room::RoomServerStats& s) {
    std::fprintf(
        stderr,
        "huerto-rooms: rooms served %llu, open %llu, joins %llu, clients %llu, refused connections %llu, "
        "refused operations %llu, malformed dropped %llu, oversized dropped %llu, timed out %llu, "
        "messages in %llu, out %llu, %s\n",
        (unsigned long long)s.roomsCreated, (unsigned long long)s.roomsOpen, (unsigned long long)s.joins,
        (unsigned long long)s.clients, (unsigned long long)s.refusedConnections,
        (unsigned long long)s.refusedOperations, (unsigned long long)s.malformedDropped,
        (unsigned long long)s.oversizedDropped, (unsigned long long)s.timedOut,
        (unsigned long long)s.messagesIn, (unsigned long long)s.messagesOut, memoryLine().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name; the argc test keeps the range valid when argc is 0.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto cl = engine::room::parseRoomServerCommandLine(args);
    // A set exit code means the parser has already decided the run ends here, so no socket is
    // opened.
    if (cl.exitCode) {
        if (!cl.output.empty()) std::fputs(cl.output.c_str(), stdout);
        if (!cl.error.empty()) std::fprintf(stderr, "huerto-rooms: %s (see --help)\n", cl.error.c_str());
        return *cl.exitCode;
    }
    const auto& o = cl.options;
    if (o.quiet) engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a pipe whose reader has gone, such as redirected stderr, would end
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    auto host = engine::room::RoomServerHost::listen(o.address, o.port, o.config);
    if (!host) return 1;
    std::fprintf(stderr, "huerto-rooms: listening on %s:%u\n", o.address.c_str(), unsigned(host->port()));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double nextStats = o.statsEvery;
    while (!gQuit) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        host->service(now);
        // An interval of 0 turns the periodic line off; the totals at shutdown are printed anyway.
        if (o.statsEvery > 0 && now >= nextStats) {
            // Adding the interval to the due time instead of to now prevents drift: with 10 s the
            // lines fall due at 10, 20 and 30. After a long stall the overdue lines come one per
            // pass.
            nextStats += o.statsEvery;
            printStats(host->server().stats());
        }
        // ENet waits inside service() only with a timeout; a short sleep keeps an idle server cheap.
        struct timespec pause {
            0, 2'000'000
        };
        // A signal cuts this sleep short, so shutdown does not wait out the pause.
        nanosleep(&pause, nullptr);
    }
    printStats(host->server().stats());
    return 0;
}
