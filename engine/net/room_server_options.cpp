/*
 * Turns the room server's arguments, and a HOST:PORT text, into checked values. The parser walks
 * the arguments from left to right, writes each accepted value straight into the options, and
 * stops at the first --help or error with an exit code. An unset exit code means that the whole
 * line was accepted.
 */
#include "engine/net/room_server_options.h"

#include <charconv>

namespace engine::room {

namespace {

constexpr const char* kUsage =
    "usage: huerto-rooms [options]\n"
    "  --address IPV4       where to listen (default 127.0.0.1)\n"
    "  --port N             0 to 65535; 0 takes a free port (default 7350)\n"
    "  --max-clients N      connections served at once, 1 to 65535 (default 512)\n"
    "  --max-rooms-per-client N  rooms one connection may create, 1 to 1000000 (default 64)\n"
    "  --silence-timeout S  seconds without a message before a client is dropped, 1 to 3600 (default 15)\n"
    "  --idle-timeout S     seconds outside any room before a client is dropped, 1 to 86400 (default 600)\n"
    "  --stats-every S      a stats line every S seconds, 0 to 86400 (default 0: only at the end)\n"
    "  --quiet              no line per room created\n"
    "  --help\n";

template <class T>
std::optional<T> whole(std::string_view s, T min, T max) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "80x". Leading spaces and a plus sign fail too, and a number too big for T comes back as an
    // error instead of wrapping.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::pair<std::string, std::uint16_t>> parseHostAndPort(std::string_view text) {
    // The last colon splits: "a:b:80" gives host "a:b" and port 80. Both ":80" and "host:" are
    // refused.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto port = whole<int>(text.substr(colon + 1), 1, 65535);
    if (!port) return std::nullopt;
    return std::pair{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(*port)};
}

RoomServerCommandLine parseRoomServerCommandLine(std::span<const std::string_view> args) {
    RoomServerCommandLine cl;
    RoomServerOptions& o = cl.options;
    // Returns a copy of the result so far, so options accepted before the error are still in it;
    // look at exitCode before using them.
    auto fail = [&](std::string why) {
        cl.error = std::move(why);
        cl.exitCode = 2;
        return cl;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help") {
            cl.output = kUsage;
            cl.exitCode = 0;
            return cl;
        }
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail("unknown option or missing value: " + std::string(a));
        // The next argument is taken as the value whatever it looks like: "--port --help" is a bad
        // port, not a call for help.
        const std::string_view v = args[++i];
        auto bad = [&] { return fail("bad value for " + std::string(a) + ": '" + std::string(v) + "'"); };
        if (a == "--address") {
            if (v.empty() || v.size() > 15 || v.find_first_not_of("0123456789.") != std::string_view::npos)
                return bad();
            o.address = v;
        } else if (a == "--port") {
            const auto p = whole<int>(v, 0, 65535);
            if (!p) return bad();
            o.port = static_cast<std::uint16_t>(*p);
        } else if (a == "--max-clients") {
            const auto n = whole<int>(v, 1, 65535);
            if (!n) return bad();
            o.config.maxClients = *n;
        } else if (a == "--max-rooms-per-client") {
            const auto n = whole<int>(v, 1, 1000000);
            if (!n) return bad();
            o.config.maxRoomsCreatedPerClient = *n;
        } else if (a == "--silence-timeout" || a == "--idle-timeout" || a == "--stats-every") {
            // Zero is accepted only for --stats-every, where it turns the periodic lines off.
            const int min = a == "--stats-every" ? 0 : 1;
            const int max = a == "--silence-timeout" ? 3600 : 86400;
            const auto n = whole<int>(v, min, max);
            if (!n) return bad();
            (a == "--silence-timeout" ? o.config.silenceTimeout
             : a == "--idle-timeout"  ? o.config.idleTimeout
                                      : o.statsEvery) = *n;
        } else {
            return fail("unknown option: " + std::string(a));
        }
    }
    return cl;
}

}  // namespace engine::room
