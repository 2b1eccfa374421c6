/*
 * Turns the argument list into a CommandLine in one pass from left to right, ending at the first
 * refusal or at --help. Numbers go through parseWhole and parseDecimal, which accept a text only
 * when it is consumed to its last character; replay files are loaded during the pass, and
 * typedValue picks the type of a preference. Refusals go through one lambda that sets the exit
 * code and the message, with values escaped before they are echoed. Callers must look at exitCode
 * before they use the options, which may be half filled when it is set.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/io/file_io.h"
#include "engine/net/room_protocol.h"
#include "engine/net/room_server_options.h"

namespace app {
namespace {

// Decimal digits only: no sign, no blanks, no base prefix.
template <class T>
std::optional<T> parseWhole(std::string_view s) {
    if (s.empty()) return std::nullopt;
    T value{};
    // from_chars refuses '+' and leading blanks by itself and reports overflow through ec, but it
    // reads a minus for a signed T, so callers check the lower bound. The test of end catches
    // trailing text: "12x" stops at the x and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// A plain range test depends on no locale and, unlike std::isdigit, is well defined for a negative
// char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [-]digits[.digits] or [-].digits, then an optional exponent; no '+' sign in front, no blanks, no inf, nan
// or hex. Underflow reads as 0 (1e-320 is a number of at least 0); overflow as infinity, refused as such.
std::optional<double> parseDecimal(std::string_view s) {
    std::size_t i = 0;
    // Moves i past a run of digits and returns its length, so each caller can insist on at least
    // one.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // Digits on both sides of the point are added up: "5." and ".5" pass with one digit, while "-"
    // and "." end with 0 and are refused.
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent needs digits of its own, so "1e" and "1e+" are refused.
        if (digits() == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // Called only after the grammar check, since strtod alone would also take blanks, hex, inf and
    // nan. The copy supplies the terminating zero that a string_view does not promise.
    const double v = std::strtod(std::string(s).c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Prints six decimals and trims the tail: 1e7 gives "10000000.000000", loses zeros up to the
// point, then the point itself. The point stops the trimming, so the zeros of the whole part stay.
// 1e-6 comes out as "0.000001"; a smaller limit would need more decimals.
std::string formatLimit(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string quoted(std::string_view value) { return "'" + escapeForMessage(value) + "'"; }

// The order of the attempts decides the type: "7" is an int, "3000000000" overflows int and
// becomes a float, "1e3" is the float 1000. "1e39" lies beyond the largest float and stays a
// string, as does an empty text.
PreferenceSetting::Value typedValue(std::string_view text) {
    if (auto i = parseWhole<int>(text)) return *i;
    if (auto d = parseDecimal(text); d && std::fabs(*d) <= std::numeric_limits<float>::max())
        return static_cast<float>(*d);
    return std::string(text);
}

// Reads an --input file: a regular file of bounded size, parsed as a replay; the error names the file.
std::optional<engine::InputReplay> loadReplay(std::string_view path, std::string& error) {
    const std::string where = "--input " + quoted(path) + ": ";
    engine::FileRead file = engine::readWholeFile(std::string(path), Limits::kMaxInputBytes);
    if (file.status == engine::FileRead::Status::Missing) {
        error = where + "no such file";
        return std::nullopt;
    }
    if (file.status == engine::FileRead::Status::Failed) {
        // The 64 MiB is kMaxInputBytes (64u << 20) written out by hand, so a new limit has to be
        // changed here too.
        error = where + file.error + " (a regular file of at most 64 MiB is needed)";
        return std::nullopt;
    }
    std::string why;
    auto replay = engine::InputReplay::parse(file.bytes, &why);
    // Only the parser's reason is escaped here; the path in where went through quoted() already,
    // and a second pass would double its backslashes again.
    if (!replay) error = where + escapeForMessage(why);
    return replay;
}

}  // namespace

// The ranges and defaults are literal text, not built from Limits or LaunchOptions, so a change
// there has to be repeated here.
const char* usageText() {
    return "usage: huerto [options]\n"
           "  --headless        run without a window (also when no display can be opened)\n"
           "  --touch           the mouse drives a finger on the on-screen controls (mobile mode)\n"
           "  --frames N        stop after N frames (0 to 1000000000)\n"
           "  --seconds S       stop after S seconds of unscaled game time (0 to 10000000)\n"
           "  --fixed-dt S      frame time of each step (0.000001 to 1; default 1/60 headless, the clock\n"
           "                    in a window)\n"
           "  --scene NAME      scene to open instead of the first one\n"
           "  --data-dir DIR    folder for saved files (default $XDG_DATA_HOME/huerto)\n"
           "  --seed N          seed of the random generator (0 to 18446744073709551615)\n"
           "  --input FILE      play a recorded input file, a regular file of at most 64 MiB\n"
           "                    (format in engine/input/input_replay.h)\n"
           "  --record FILE     write the live input to FILE in the --input format\n"
           "  --screenshot-at S PATH  write the picture as a PNG once S seconds of unscaled time passed\n"
           "  --digest          print a digest of the final scene state (to compare runs)\n"
           "  --set-pref K=V    set preference K once the first scene runs; a whole number is stored\n"
           "                    as an int, another number as a float, anything else as a string\n"
           "  --rooms HOST:PORT the room service's server (default 127.0.0.1:7350; port 1 to 65535)\n"
           "  --room-create     on the room-code panel: connect and create a room\n"
           "  --room-join CODE  on the room-code panel: connect and join the room CODE\n"
           "  --server [ADDRESS:]PORT  run a dedicated server of the networked game on PORT (0 to 65535;\n"
           "                    0 picks a free one, written to the log) of ADDRESS (default every address)\n"
           "  --host [ADDRESS:]PORT    the same as server and player in one\n"
           "  --client ADDRESS:PORT    join the networked game at ADDRESS (IPv4 or host name), PORT 1 to "
           "65535\n"
           "                    (one of --server, --host and --client)\n"
           "  --help            show this text\n"
           "Numbers are plain decimals: no blanks, no '+', no hex, inf or nan. SIGINT, SIGTERM and SIGHUP\n"
           "quit in order at the end of the frame (a second one quits at once).\n";
}

// Each round consumes either one byte or one whole UTF-8 sequence. A byte that starts no valid
// sequence is escaped alone and the scan goes on with the next one, so byte 0xc3 followed by "A"
// gives \xc3A.
std::string escapeForMessage(std::string_view text) {
    std::string out;
    auto hex = [&](unsigned char c) {
        // Room for the backslash, the x, two hex digits and the terminator. The unsigned parameter
        // keeps bytes from 0x80 up at two digits.
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            hex(c);
            ++i;
            continue;
        }
        // Doubled so that a backslash typed by the user cannot be mistaken for an escape written
        // here.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole, shortest UTF-8 sequence of a printable code point passes; C1 controls and stray bytes
        // do not.
        const std::size_t len = c >= 0xc2 && c <= 0xdf   ? 2
                                : c >= 0xe0 && c <= 0xef ? 3
                                : c >= 0xf0 && c <= 0xf4 ? 4
                                                         : 0;
        // Length 0 marks bytes that cannot lead a sequence: continuation bytes, 0xc0, 0xc1 and
        // those above 0xf4. A sequence cut short by the end of the text fails here, before its
        // bytes are read.
        bool valid = len > 0 && i + len <= text.size();
        // The lead byte gives 5, 4 or 3 bits and each continuation byte adds 6: for 0xc3 0xa9, 3
        // shifted by 6 is 0xc0, and 0x29 makes it 0xe9.
        std::uint32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            valid = (cc & 0xc0) == 0x80;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // 0xc2 0x9b decodes to the control 0x9b and fails the first test. 0xe0 0x82 0xa9 decodes
        // to 0xa9, which fits in two bytes, so the three-byte form is refused as overlong.
        // Surrogates are no characters in UTF-8.
        valid = valid && cp >= 0xa0 && !(len == 3 && cp < 0x800) &&
                !(len == 4 && (cp < 0x10000 || cp > 0x10ffff)) && !(cp >= 0xd800 && cp <= 0xdfff);
        if (!valid) {
            hex(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine cl;
    LaunchOptions& opt = cl.options;
    // Returns a copy of cl, so that a branch can refuse and leave the parser in one statement.
    auto refuse = [&](std::string message) {
        cl.exitCode = 2;
        cl.error = std::move(message);
        return cl;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A new option with a value needs an entry here and a branch below; with the entry alone
        // it would fall into the last else and be read as --set-pref.
        const bool takesValue = arg == "--frames" || arg == "--seconds" || arg == "--fixed-dt" ||
                                arg == "--scene" || arg == "--data-dir" || arg == "--seed" ||
                                arg == "--input" || arg == "--set-pref" || arg == "--record" ||
                                arg == "--screenshot-at" || arg == "--server" || arg == "--host" ||
                                arg == "--client" || arg == "--rooms" || arg == "--room-join";
        // Takes effect at its place in the order: "--help --bogus" prints the help, "--bogus
        // --help" is refused first.
        if (arg == "--help" || arg == "-h") {
            cl.exitCode = 0;
            cl.output = usageText();
            return cl;
        }
        if (arg == "--room-create") {
            opt.roomCreate = true;
            continue;
        }
        // The conditional selects one of three members to set. Another flag added to this test
        // without an arm of its own would set digest.
        if (arg == "--headless" || arg == "--touch" || arg == "--digest") {
            (arg == "--headless" ? opt.headless : arg == "--touch" ? opt.touch : opt.digest) = true;
            continue;
        }
        if (!takesValue) return refuse("unknown option " + quoted(arg));
        // arg equals a known option name by now, so it is echoed without escaping.
        if (i + 1 >= args.size()) return refuse(std::string(arg) + " needs a value");
        // The next argument is the value whatever it looks like: "--scene --headless" asks for a
        // scene called "--headless".
        const std::string_view v = args[++i];
        const std::string got = ", got " + quoted(v);
        if (arg == "--frames") {
            auto n = parseWhole<std::int64_t>(v);
            if (!n || *n < 0 || *n > Limits::kMaxFrames)
                return refuse("--frames needs a whole number from 0 to " +
                              std::to_string(Limits::kMaxFrames) + got);
            opt.frames = *n;
        } else if (arg == "--seconds") {
            auto s = parseDecimal(v);
            if (!s || *s < 0 || *s > Limits::kMaxSeconds)
                return refuse("--seconds needs a number from 0 to " + formatLimit(Limits::kMaxSeconds) + got);
            opt.seconds = *s;
        } else if (arg == "--fixed-dt") {
            auto s = parseDecimal(v);
            if (!s || *s < Limits::kMinFixedDt || *s > Limits::kMaxFixedDt)
                return refuse("--fixed-dt needs a number from " + formatLimit(Limits::kMinFixedDt) + " to " +
                              formatLimit(Limits::kMaxFixedDt) + got);
            opt.fixedDt = *s;
            // Kept apart from the value, because giving the default 1/60 explicitly must still
            // count as given.
            opt.fixedDtGiven = true;
        } else if (arg == "--seed") {
            // Overflow is refused, not wrapped: 18446744073709551616, one above the maximum, gives
            // no value.
            auto n = v.empty() || v[0] == '-' ? std::nullopt : parseWhole<std::uint64_t>(v);
            if (!n)
                return refuse("--seed needs a whole number from 0 to " +
                              std::to_string(std::numeric_limits<std::uint64_t>::max()) + got);
            opt.seed = *n;
        } else if (arg == "--scene") {
            if (v.empty()) return refuse("--scene needs a scene name");
            opt.scene = std::string(v);
        } else if (arg == "--data-dir") {
            if (v.empty()) return refuse("--data-dir needs a folder");
            opt.dataDir = std::string(v);
        } else if (arg == "--record") {
            if (v.empty()) return refuse("--record needs a file");
            opt.recordPath = std::string(v);
        } else if (arg == "--screenshot-at") {
            auto s = parseDecimal(v);
            if (!s || *s < 0 || *s > Limits::kMaxSeconds)
                return refuse("--screenshot-at needs a number from 0 to " + formatLimit(Limits::kMaxSeconds) +
                              got);
            // The one option with two values: i stands on S here, and the path must follow. Both
            // are stored only after both have passed.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return refuse("--screenshot-at needs a file after S");
            opt.screenshotAt = *s;
            opt.screenshotPath = std::string(args[++i]);
        } else if (arg == "--rooms") {
            const auto hostPort = engine::room::parseHostAndPort(v);
            if (!hostPort) return refuse("--rooms needs HOST:PORT with a port from 1 to 65535" + got);
            opt.roomsHost = hostPort->first;
            opt.roomsPort = hostPort->second;
        } else if (arg == "--room-join") {
            // Emptiness is tested separately, since an empty roomJoin stands for an option that
            // was not given.
            if (!engine::room::validText(v, engine::room::Limits::kMaxRoomName) || v.empty())
                return refuse("--room-join needs a room name of 1 to " +
                              std::to_string(engine::room::Limits::kMaxRoomName) + " bytes of plain text" +
                              got);
            opt.roomJoin = std::string(v);
        } else if (arg == "--server" || arg == "--host" || arg == "--client") {
            // Tests the stored mode, not the name, so giving the same option twice is refused as
            // well.
            if (opt.net.mode != NetOptions::Mode::None)
                return refuse("only one of --server, --host and --client may be given");
            const bool client = arg == "--client";
            std::string_view portText = v;
            // The last colon separates the port. A listening option without one takes the whole
            // value as the port and leaves the address empty.
            const std::size_t colon = v.rfind(':');
            if (client && (colon == std::string_view::npos || colon == 0))
                return refuse("--client needs ADDRESS:PORT" + got);
            if (colon != std::string_view::npos) {
                if (colon == 0) return refuse(std::string(arg) + " needs [ADDRESS:]PORT" + got);
                opt.net.address = std::string(v.substr(0, colon));
                portText = v.substr(colon + 1);
            }
            const auto port = parseWhole<std::uint32_t>(portText);
            const std::uint32_t lowest = client ? 1 : 0;
            // Parsed wider than the 16-bit field, so the range is tested before the narrowing
            // cast; 65536 would otherwise become 0.
            if (!port || *port < lowest || *port > 65535)
                return refuse(std::string(arg) + " needs a port from " + std::to_string(lowest) +
                              " to 65535" + got);
            opt.net.port = static_cast<std::uint16_t>(*port);
            opt.net.mode = arg == "--server" ? NetOptions::Mode::Server
                           : arg == "--host" ? NetOptions::Mode::Host
                                             : NetOptions::Mode::Client;
        } else if (arg == "--input") {
            if (v.empty()) return refuse("--input needs a file");
            std::string error;
            // Read during parsing, so that an unusable file ends the program before the engine is
            // built.
            opt.input = loadReplay(v, error);
            if (!opt.input) return refuse(error);
        } else {
            const std::size_t eq = v.find('=');
            // The first '=' splits: "k=a=b" stores "a=b" under k, and "k=" stores an empty string.
            // A missing key is refused.
            if (eq == 0 || eq == std::string_view::npos) return refuse("--set-pref needs KEY=VALUE" + got);
            opt.preferences.push_back({std::string(v.substr(0, eq)), typedValue(v.substr(eq + 1))});
        }
    }
    // Tested after the loop, because the two options may come in either order.
    if (opt.roomCreate && !opt.roomJoin.empty())
        return refuse("--room-create and --room-join exclude each other");
    return cl;
}

}  // namespace app
