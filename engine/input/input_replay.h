#pragma once
// Recorded input as a text file of timed events, played into the scripted device frame by frame
// (tests and `huerto --input FILE`).
//
// Format: one event per line, fields separated by spaces or tabs; blank lines and lines whose first
// non-blank character is '#' are ignored; a trailing '\r' is dropped.
//
//   <frame> key_down <Key>          <Key> is a key name: A..Z, Alpha0..Alpha9, Space, Return, Escape,
//   <frame> key_up <Key>            Tab, Backspace, Delete, LeftShift, RightShift, LeftControl,
//                                   RightControl, LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow,
//                                   RightArrow, F1..F12 (case matters)
//   <frame> mouse_down <button>     button 0 (left), 1 (right) or 2 (middle)
//   <frame> mouse_up <button>
//   <frame> mouse_move <x> <y>      absolute pointer position in screen pixels (bottom-left origin, y up)
//   <frame> mouse_delta <dx> <dy>   motion without moving the pointer (a locked cursor)
//   <frame> scroll <dx> <dy>        wheel steps
//   <frame> touch_begin <id> <x> <y>
//   <frame> touch_move <id> <x> <y>
//   <frame> touch_end <id>
//   <frame> touch_cancel <id>
//   <frame> char <U+XXXX>           one typed character by its code point, 4 to 6 hex digits (U+00F1,
//                                   U+1F600); controls and surrogates are refused. Backspace and Return
//                                   are typed with key_down.
//
// <frame> counts frames from the start of playback: 1 is the first frame stepped after the replay
// starts (in the app that is Time::frameCount() 1). Limits: frames 1..1e9 and never decreasing;
// finger ids 0..kMaxFingerId; coordinates finite decimals with magnitude at most kMaxCoordinate.
// Key and button events that change nothing (a second key_down) are allowed and have no effect;
// touch events must make sense for the finger (no touch_move before its touch_begin...), checked
// with the same rules the device applies, so a file that parses plays without refusals.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

class ScriptedInput;

enum class ReplayEventType {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseDelta,
    Scroll,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    Char
};

struct ReplayEvent {
    std::int64_t frame = 1;
    ReplayEventType type = ReplayEventType::KeyDown;
    KeyCode key = KeyCode::None;  // key events
    int index = 0;                // mouse button, finger id, or the code point of a character
    glm::vec2 value{0.0f};        // position, motion or scroll
    int line = 0;                 // where it came from, for messages
};

struct InputReplay {
    static constexpr std::int64_t kMaxFrame = 1000000000;
    static constexpr int kMaxFingerId = 9999;
    static constexpr float kMaxCoordinate = 1.0e6f;

    std::vector<ReplayEvent> events;  // in file order, frames never decreasing

    // Never throws; on failure returns nothing and, when asked, "line N: what is wrong".
    static std::optional<InputReplay> parse(std::string_view text, std::string* error = nullptr);
    static std::optional<InputReplay> load(const std::filesystem::path& path, std::string* error = nullptr);

    std::int64_t lastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Feeds a replay's events into a device; the input system calls advance() once per frame before sampling.
class ReplayPlayer {
public:
    ReplayPlayer() = default;
    explicit ReplayPlayer(InputReplay replay) : replay_(std::move(replay)) {}

    // Applies the events of the next frame; returns how many the device refused (0 for a parsed replay).
    int advance(ScriptedInput& device);
    bool finished() const { return next_ >= replay_.events.size(); }
    std::int64_t framesPlayed() const { return frame_; }

private:
    InputReplay replay_;
    std::size_t next_ = 0;
    std::int64_t frame_ = 0;
};

// Applies one event; false when the device refuses it.
bool applyReplayEvent(const ReplayEvent& event, ScriptedInput& device);

// One line of the file format (without the newline) that parses back to the same event.
std::string formatReplayEvent(const ReplayEvent& event);

// Live input on its way to the device, kept as a replay: what the device accepts is recorded under the
// frame that will sample it, so playing the text back feeds the device the same calls.
class ReplayRecorder {
public:
    // Applies the event and records it when the device accepts it.
    bool apply(const ReplayEvent& event, ScriptedInput& device);
    const InputReplay& replay() const { return replay_; }
    // The replay file's text, with a header comment.
    std::string text() const;

private:
    InputReplay replay_;
};

}  // namespace engine
