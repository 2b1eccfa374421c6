/*
 * Translates SDL events into replay events and passes each through feed, which stamps the frame
 * and lets the recorder apply it to the scripted device. handle chooses the event type from two
 * modes: relative motion, set by setRelative, and touchMode, where the left button acts as a
 * finger. fingerDown_ links button and motion events, so that moves are sent between a begin and
 * an end.
 */
#include "engine/render/gl/desktop_input.h"

#include <string_view>

#include "engine/core/utf8.h"
#include "engine/input/scripted_input.h"

namespace engine {

std::optional<KeyCode> keyFromScancode(SDL_Scancode code) {
    // Letters, digits and function keys map by their distance from the first of the run, so
    // KeyCode must keep each run consecutive and in the same order: SDL_SCANCODE_C is 2 past A and
    // becomes KeyCode::A + 2. Scancodes name physical positions, so the keyboard layout does not
    // matter.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        // SDL places 0 after 9, outside the run that starts at 1, so it needs its own case.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        default:
            return std::nullopt;
    }
}

// The event is taken by value, so stamping it leaves the caller's copy reusable, as the text loop
// in handle needs.
void DesktopInput::feed(ReplayEvent event, std::int64_t frame, ScriptedInput& device) {
    event.frame = frame;
    recorder_.apply(event, device);
}

void DesktopInput::setRelative(bool relative) {
    // SDL is called on a change of state alone, so callers may repeat the same request freely.
    if (relative == relative_) return;
    relative_ = relative;
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void DesktopInput::handle(const SDL_Event& e, int windowHeight, std::int64_t frame, ScriptedInput& device) {
    ReplayEvent out;
    // SDL counts pixels from the top; the game from the bottom.
    auto point = [&](int x, int y) {
        // The -1 keeps the result within the window's rows: at height 720, y = 0 becomes 719 and y
        // = 719 becomes 0.
        return glm::vec2(static_cast<float>(x), static_cast<float>(windowHeight - 1 - y));
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // While a key is held the system sends further key-down events; dropping them leaves
            // one KeyDown per press.
            if (e.key.repeat) return;
            if (auto k = keyFromScancode(e.key.keysym.scancode)) {
                out.type = e.type == SDL_KEYDOWN ? ReplayEventType::KeyDown : ReplayEventType::KeyUp;
                out.key = *k;
                feed(out, frame, device);
            }
            return;
        case SDL_MOUSEMOTION:
            // Relative mode takes precedence over touch mode. It sends motion instead of a
            // position, with y negated because SDL counts it downwards.
            if (relative_) {
                out.type = ReplayEventType::MouseDelta;
                out.value = {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)};
            } else if (touchMode) {
                // A mouse moving with no button held is no touch, so nothing is sent.
                if (!fingerDown_) return;
                out.type = ReplayEventType::TouchMove;
                out.index = kMouseFinger;
                out.value = point(e.motion.x, e.motion.y);
            } else {
                out.type = ReplayEventType::MouseMove;
                out.value = point(e.motion.x, e.motion.y);
            }
            feed(out, frame, device);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            // Buttons other than left, right and middle are ignored.
            if (button < 0) return;
            if (touchMode && button == 0) {
                out.type = down ? ReplayEventType::TouchBegin : ReplayEventType::TouchEnd;
                out.index = kMouseFinger;
                out.value = point(e.button.x, e.button.y);
                // Drops a press while the finger is already down and a release with no matching
                // begin, so begins and ends alternate.
                if (down == fingerDown_) return;
                fingerDown_ = down;
            } else {
                // Right and middle buttons stay mouse buttons even in touch mode. No position is
                // set here; it comes from the motion events.
                out.type = down ? ReplayEventType::MouseDown : ReplayEventType::MouseUp;
                out.index = button;
            }
            feed(out, frame, device);
            return;
        }
        case SDL_MOUSEWHEEL:
            out.type = ReplayEventType::Scroll;
            out.value = {e.wheel.preciseX, e.wheel.preciseY};
            feed(out, frame, device);
            return;
        case SDL_TEXTINPUT: {
            // One event per character, so a recording replays the typing.
            const std::string_view text = e.text.text;
            out.type = ReplayEventType::Char;
            // decode moves pos past each character, which is why the loop has no increment. Typing
            // "ab" in one event feeds 97, then 98, with the same frame. Malformed text ends the
            // loop: characters already fed remain and the rest is dropped.
            for (std::size_t pos = 0; pos < text.size();) {
                const auto c = utf8::decode(text, pos);
                if (!c) return;
                out.index = static_cast<int>(*c);
                feed(out, frame, device);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace engine
