/*
 * Reads, plays and writes input events as text, one per line: frame number, event name, values.
 * parse() checks each line and also applies it to a private ScriptedInput, so an impossible touch
 * sequence is rejected with its line number. ReplayPlayer feeds the events due in a frame to a
 * device, and ReplayRecorder keeps the events its device accepts. All of them go through
 * applyReplayEvent(), and reading and writing share one command table, so both use the same names.
 */
#include "engine/input/input_replay.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/scripted_input.h"

namespace engine {

namespace {

struct Command {
    std::string_view name;
    ReplayEventType type;
    int args;  // tokens after the command
};

// Read in both directions: parse() looks a row up by name, formatReplayEvent() by type. A line
// holds args + 2 tokens, so a command with more than three values would also need a larger token
// array in tokenize() and parse().
constexpr std::array<Command, 12> kCommands = {{
    {"key_down", ReplayEventType::KeyDown, 1},
    {"key_up", ReplayEventType::KeyUp, 1},
    {"mouse_down", ReplayEventType::MouseDown, 1},
    {"mouse_up", ReplayEventType::MouseUp, 1},
    {"mouse_move", ReplayEventType::MouseMove, 2},
    {"mouse_delta", ReplayEventType::MouseDelta, 2},
    {"scroll", ReplayEventType::Scroll, 2},
    {"touch_begin", ReplayEventType::TouchBegin, 3},
    {"touch_move", ReplayEventType::TouchMove, 3},
    {"touch_end", ReplayEventType::TouchEnd, 1},
    {"touch_cancel", ReplayEventType::TouchCancel, 1},
    {"char", ReplayEventType::Char, 1},
}};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits on blanks into at most out.size() tokens; returns the count, or out.size() + 1 when more.
std::size_t tokenize(std::string_view line, std::array<std::string_view, 5>& out) {
    std::size_t n = 0, i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !isBlank(line[j])) ++j;
        // The sixth token ends the scan and gives a count of 6, which matches no command. The
        // first five are already stored, so a long comment line is still recognized by its '#'.
        if (n == out.size()) return n + 1;
        out[n++] = line.substr(i, j - i);
        i = j;
    }
    return n;
}

template <class Int>
bool parseInt(std::string_view s, Int& value) {
    // from_chars stops at the first character it cannot use, so ptr == end is what rejects "12x".
    // Overflow comes back in ec. A minus sign is accepted, so callers check the lower bound
    // themselves.
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseCoordinate(std::string_view s, float& value) {
    const char* end = s.data() + s.size();
    // The fixed format takes no exponent: "1e3" stops at the 'e' and fails the ptr test. "inf" and
    // "nan" do parse, hence the isfinite check.
    auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && std::isfinite(value) &&
           std::fabs(value) <= InputReplay::kMaxCoordinate;
}

// At least four upper-case hex digits, as code points are written.
std::string hexCodePoint(int c) {
    char buf[16];
    // to_chars writes lower-case digits without padding: 233 becomes "e9", then "E9", then "00E9".
    // A negative value is written as 0.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, c < 0 ? 0 : c, 16);
    std::string s(buf, ec == std::errc() ? end : buf);
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return s;
}

// "U+" and 4 to 6 hex digits (upper or lower case).
bool parseCodePoint(std::string_view s, int& value) {
    if (s.size() < 6 || s.size() > 8 || s.substr(0, 2) != "U+") return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data() + 2, end, value, 16);
    // from_chars accepts a minus sign for a signed int, so without the test on s[2] "U+-123" would
    // read as -291.
    return ec == std::errc() && ptr == end && s[2] != '-' && s[2] != '+';
}

}  // namespace

// Key and mouse events report success unconditionally; for touches and characters the result is
// the device's own answer.
bool applyReplayEvent(const ReplayEvent& e, ScriptedInput& device) {
    switch (e.type) {
        case ReplayEventType::KeyDown:
            device.pressKey(e.key);
            return true;
        case ReplayEventType::KeyUp:
            device.releaseKey(e.key);
            return true;
        case ReplayEventType::MouseDown:
            device.pressMouseButton(e.index);
            return true;
        case ReplayEventType::MouseUp:
            device.releaseMouseButton(e.index);
            return true;
        case ReplayEventType::MouseMove:
            device.setMousePosition(e.value);
            return true;
        case ReplayEventType::MouseDelta:
            device.addMouseMotion(e.value);
            return true;
        case ReplayEventType::Scroll:
            device.scroll(e.value);
            return true;
        case ReplayEventType::TouchBegin:
            return device.touchBegin(e.index, e.value);
        case ReplayEventType::TouchMove:
            return device.touchMove(e.index, e.value);
        case ReplayEventType::TouchEnd:
            return device.touchEnd(e.index);
        case ReplayEventType::TouchCancel:
            return device.touchCancel(e.index);
        case ReplayEventType::Char:
            // The sign is tested before the cast because char32_t is unsigned and would turn -1
            // into a huge value.
            return e.index >= 0 && device.typeCharacter(static_cast<char32_t>(e.index));
    }
    return false;
}

std::optional<InputReplay> InputReplay::parse(std::string_view text, std::string* error) {
    InputReplay replay;
    ScriptedInput check;  // plays the touches as they go so impossible sequences fail here
    InputState scratch;
    std::int64_t checkedFrame = 0;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& what) -> std::optional<InputReplay> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };

    std::size_t pos = 0;
    // A last line without a newline sets pos to size + 1, which ends the loop. Text that ends in a
    // newline gives one more, empty line, which is skipped.
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::array<std::string_view, 5> tok;
        const std::size_t n = tokenize(line, tok);
        // n is tested first because front() on an empty view is undefined.
        if (n == 0 || tok[0].front() == '#') continue;

        ReplayEvent e;
        e.line = lineNo;
        if (!parseInt(tok[0], e.frame) || e.frame < 1 || e.frame > kMaxFrame)
            return fail("the frame must be a whole number from 1 to " + std::to_string(kMaxFrame));
        // Equal frames are allowed and keep their order in the text. ReplayPlayer::advance() needs
        // this ordering, since it stops at the first event that is not yet due.
        if (!replay.events.empty() && e.frame < replay.events.back().frame)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                        std::to_string(replay.events.back().frame));
        if (n < 2) return fail("an event name must follow the frame");
        const Command* cmd = nullptr;
        for (const auto& c : kCommands)
            if (c.name == tok[1]) cmd = &c;
        if (!cmd) return fail("unknown event '" + std::string(tok[1]) + "'");
        if (n != static_cast<std::size_t>(cmd->args) + 2)
            return fail(std::string(cmd->name) + " takes " + std::to_string(cmd->args) +
                        (cmd->args == 1 ? " value" : " values"));
        e.type = cmd->type;

        switch (e.type) {
            case ReplayEventType::KeyDown:
            case ReplayEventType::KeyUp: {
                auto key = keyCodeFromName(tok[2]);
                if (!key) return fail("unknown key '" + std::string(tok[2]) + "'");
                e.key = *key;
                break;
            }
            case ReplayEventType::MouseDown:
            case ReplayEventType::MouseUp:
                if (!parseInt(tok[2], e.index) || e.index < 0 || e.index >= kMouseButtonCount)
                    return fail("the mouse button must be 0, 1 or 2");
                break;
            case ReplayEventType::MouseMove:
            case ReplayEventType::MouseDelta:
            case ReplayEventType::Scroll:
                if (!parseCoordinate(tok[2], e.value.x) || !parseCoordinate(tok[3], e.value.y))
                    return fail("coordinates must be decimal numbers of magnitude at most 1e6");
                break;
            case ReplayEventType::TouchBegin:
            case ReplayEventType::TouchMove:
                if (!parseCoordinate(tok[3], e.value.x) || !parseCoordinate(tok[4], e.value.y))
                    return fail("coordinates must be decimal numbers of magnitude at most 1e6");
                // The finger id is token 2 in all four touch commands, so begin and move share its
                // check after their coordinates.
                [[fallthrough]];
            case ReplayEventType::TouchEnd:
            case ReplayEventType::TouchCancel:
                if (!parseInt(tok[2], e.index) || e.index < 0 || e.index > kMaxFingerId)
                    return fail("the finger id must be a whole number from 0 to " +
                                std::to_string(kMaxFingerId));
                break;
            case ReplayEventType::Char:
                if (!parseCodePoint(tok[2], e.index))
                    return fail("a character is written U+ and 4 to 6 hex digits");
                break;
        }

        // Two samples settle everything the device holds over between frames, so longer gaps need no more.
        for (std::int64_t f = checkedFrame; f < e.frame && f < checkedFrame + 2; ++f) check.sample(scratch);
        // The loop above samples once per frame moved on, at most twice: from frame 3 to 3 none,
        // to 4 one, to 10 two.
        checkedFrame = e.frame;
        if (!applyReplayEvent(e, check)) {
            switch (e.type) {
                case ReplayEventType::TouchBegin:
                    return fail("finger " + std::to_string(e.index) + " is already down");
                case ReplayEventType::Char:
                    return fail("U+" + hexCodePoint(e.index) + " is not a character that can be typed");
                // Key and mouse events are not refused, so what is left here is a touch move, end
                // or cancel.
                default:
                    return fail("finger " + std::to_string(e.index) + " is not down");
            }
        }
        replay.events.push_back(e);
    }
    return replay;
}

std::optional<InputReplay> InputReplay::load(const std::filesystem::path& path, std::string* error) {
    // Binary mode passes line endings through unchanged; parse() strips the '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read '" + path.string() + "'";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Parsing into a separate string lets the path go in front, giving "path: line N: reason".
    std::string inner;
    auto replay = parse(text.str(), &inner);
    if (!replay && error) *error = path.string() + ": " + inner;
    return replay;
}

int ReplayPlayer::advance(ScriptedInput& device) {
    ++frame_;
    int refused = 0;
    // Using <= also takes events from earlier frames that are still waiting. next_ moves on after
    // a refusal too, so a refused event is counted and dropped, not tried again.
    while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame_) {
        if (!applyReplayEvent(replay_.events[next_], device)) ++refused;
        ++next_;
    }
    return refused;
}

std::string formatReplayEvent(const ReplayEvent& event) {
    std::string line = std::to_string(event.frame);
    for (const Command& c : kCommands)
        if (c.type == event.type) {
            line += ' ';
            line += c.name;
        }
    // Shortest fixed-point text that reads back as the same float: the format takes no exponents.
    auto number = [&](float v) {
        char buf[64];
        // A value such as 0.00001 is written out in full and not as 1e-05, which parseCoordinate()
        // would reject.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        line += ' ';
        line.append(buf, ec == std::errc() ? end : buf);
    };
    switch (event.type) {
        case ReplayEventType::KeyDown:
        case ReplayEventType::KeyUp:
            line += ' ';
            line += keyCodeName(event.key);
            break;
        case ReplayEventType::MouseDown:
        case ReplayEventType::MouseUp:
        case ReplayEventType::TouchEnd:
        case ReplayEventType::TouchCancel:
            line += ' ' + std::to_string(event.index);
            break;
        case ReplayEventType::MouseMove:
        case ReplayEventType::MouseDelta:
        case ReplayEventType::Scroll:
            number(event.value.x);
            number(event.value.y);
            break;
        case ReplayEventType::TouchBegin:
        case ReplayEventType::TouchMove:
            line += ' ' + std::to_string(event.index);
            number(event.value.x);
            number(event.value.y);
            break;
        case ReplayEventType::Char:
            line += " U+" + hexCodePoint(event.index);
            break;
    }
    return line;
}

// A refused event is not recorded. The event is stored with the frame the caller gave it, so
// frames must start at 1 and not decrease if the text is to parse again.
bool ReplayRecorder::apply(const ReplayEvent& event, ScriptedInput& device) {
    if (!applyReplayEvent(event, device)) return false;
    replay_.events.push_back(event);
    return true;
}

std::string ReplayRecorder::text() const {
    // The leading '#' makes parse() skip this line as a comment.
    std::string out = "# huerto input recording\n";
    for (const ReplayEvent& e : replay_.events) out += formatReplayEvent(e) + '\n';
    return out;
}

}  // namespace engine
