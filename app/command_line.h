#pragma once
// The launcher's options: parsed strictly, each refused value named with the reason, so that a run either
// starts as asked or does not start.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/input_replay.h"

namespace app {

// The documented limits of the numeric options and of --input.
struct Limits {
    static constexpr std::int64_t kMaxFrames = 1000000000;
    static constexpr double kMaxSeconds = 1.0e7;  // about 115 days
    // Shorter frames would add almost nothing to a game time of up to kMaxSeconds.
    static constexpr double kMinFixedDt = 1.0e-6;
    static constexpr double kMaxFixedDt = 1.0;
    static constexpr std::size_t kMaxInputBytes = 64u << 20;
};

// One --set-pref KEY=VALUE: a whole number in int range is stored as an int, another finite number as a
// float, anything else as a string.
struct PreferenceSetting {
    std::string key;
    using Value = std::variant<int, float, std::string>;
    Value value;
};

// A networked run: a dedicated server or a host listening on PORT (0: a free one) of ADDRESS (empty: every
// address), or a client joining ADDRESS:PORT (an IPv4 address or a host name).
struct NetOptions {
    enum class Mode { None, Server, Host, Client };
    Mode mode = Mode::None;
    std::string address;
    std::uint16_t port = 0;
};

struct LaunchOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    double fixedDt = 1.0 / 60.0;
    bool fixedDtGiven = false;  // a window then steps by it instead of the clock
    std::string scene;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<engine::InputReplay> input;
    std::vector<PreferenceSetting> preferences;
    bool touch = false;                  // the mouse drives a finger on the on-screen controls
    std::string recordPath;              // live input written here in the replay format
    std::optional<double> screenshotAt;  // unscaled seconds
    std::string screenshotPath;
    bool digest = false;  // print the final state digest
    // The room service's address (--rooms HOST:PORT); empty host: the service's default.
    std::string roomsHost;
    std::uint16_t roomsPort = 0;
    // Presses the room-code panel's buttons for a headless run: connect, then create a room or join
    // the one named (--room-create, --room-join CODE).
    bool roomCreate = false;
    std::string roomJoin;
    NetOptions net;  // a networked run opens the networked scene unless --scene says otherwise
};

struct CommandLine {
    LaunchOptions options;
    // Set when the program must end at once with this code: 0 after --help, 2 for a bad command line.
    std::optional<int> exitCode;
    std::string output;  // for stdout (the help text)
    std::string error;   // for stderr, without the program name
};

// args are the arguments after the program name.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// text with control characters and invalid UTF-8 written as \xNN, and backslashes doubled, so an echoed
// value cannot drive the terminal.
std::string escapeForMessage(std::string_view text);

const char* usageText();

}  // namespace app
