/*
 * Collects input calls between frames and turns them into one InputState per sample(). Held state
 * (keys, buttons, pointer position) persists from frame to frame, while presses, releases, motion,
 * scroll and typed text gather in pending fields that sample() copies out and clears. Fingers work
 * differently: each one carries flags for what has already been reported, and sample() derives its
 * phase from them.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/core/utf8.h"

namespace engine {

namespace {
// Shuts out None, Count and larger values, so a key that passes can index the bitsets.
bool validKey(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i > 0 && i < kKeyCodeCount;
}
bool validButton(int button) { return button >= 0 && button < kMouseButtonCount; }
// What a keyboard can type: no C0 or C1 controls, no surrogates, nothing past the last plane.
bool typeable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) &&
           c <= 0x10FFFF;
}
}  // namespace

bool ScriptedInput::pressKey(KeyCode key) {
    if (!validKey(key)) return false;
    const auto i = static_cast<std::size_t>(key);
    if (held_[i]) return false;
    held_[i] = true;
    // Kept apart from held_, so a press and release between two samples still shows as keyDown and
    // keyUp in a frame where keyHeld is false.
    pendingDown_[i] = true;
    if (key == KeyCode::Backspace) typed_ += '\b';
    if (key == KeyCode::Return) typed_ += '\n';
    return true;
}

bool ScriptedInput::releaseKey(KeyCode key) {
    if (!validKey(key)) return false;
    const auto i = static_cast<std::size_t>(key);
    if (!held_[i]) return false;
    held_[i] = false;
    pendingUp_[i] = true;
    return true;
}

bool ScriptedInput::keyHeld(KeyCode key) const {
    return validKey(key) && held_[static_cast<std::size_t>(key)];
}

bool ScriptedInput::pressMouseButton(int button) {
    if (!validButton(button) || buttonHeld_[button]) return false;
    buttonHeld_[button] = true;
    buttonDown_[button] = true;
    return true;
}

bool ScriptedInput::releaseMouseButton(int button) {
    if (!validButton(button) || !buttonHeld_[button]) return false;
    buttonHeld_[button] = false;
    buttonUp_[button] = true;
    return true;
}

void ScriptedInput::setMousePosition(glm::vec2 position) {
    // Uses the old position, so it must run before the assignment. Moving from x 10 to 15 and then
    // to 12 within a frame adds 5 and -3, a delta of 2.
    motion_ += position - mousePosition_;
    mousePosition_ = position;
}

void ScriptedInput::addMouseMotion(glm::vec2 delta) { motion_ += delta; }

void ScriptedInput::scroll(glm::vec2 delta) { scroll_ += delta; }

bool ScriptedInput::typeCharacter(char32_t c) {
    if (!typeable(c)) return false;
    utf8::append(typed_, c);
    return true;
}

bool ScriptedInput::typeText(std::string_view text) {
    // Checks the whole text before appending, so a bad character near the end leaves typed_
    // untouched. The loop relies on decode to move pos forward.
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = utf8::decode(text, pos);
        if (!c || !typeable(*c)) return false;
    }
    typed_ += text;
    return true;
}

ScriptedInput::Finger* ScriptedInput::findFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const ScriptedInput::Finger* ScriptedInput::findFinger(int id) const {
    for (const auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool ScriptedInput::touchBegin(int fingerId, glm::vec2 position) {
    if (Finger* old = findFinger(fingerId)) {
        // A finger already reported as lifted may land again at once; any other is still down.
        if (!old->endReported) return false;
        fingers_.erase(fingers_.begin() + (old - fingers_.data()));
    }
    // Goes to the back even when the id was used before, which keeps the list in landing order.
    fingers_.push_back(Finger{fingerId, position, position});
    return true;
}

bool ScriptedInput::touchMove(int fingerId, glm::vec2 position) {
    Finger* f = findFinger(fingerId);
    if (!f || f->ending != Ending::No) return false;
    f->position = position;
    return true;
}

bool ScriptedInput::requestEnd(int fingerId, Ending how) {
    Finger* f = findFinger(fingerId);
    // The first ending wins: a cancel after an end is refused, so the phase still to be reported
    // can't change.
    if (!f || f->ending != Ending::No) return false;
    f->ending = how;
    return true;
}

bool ScriptedInput::touchEnd(int fingerId) { return requestEnd(fingerId, Ending::End); }
bool ScriptedInput::touchCancel(int fingerId) { return requestEnd(fingerId, Ending::Cancel); }

int ScriptedInput::activeTouchCount() const {
    return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(),
                                          [](const Finger& f) { return f.ending == Ending::No; }));
}

void ScriptedInput::sample(InputState& out) {
    out.keyHeld = held_;
    out.keyDown = pendingDown_;
    out.keyUp = pendingUp_;
    pendingDown_.reset();
    pendingUp_.reset();

    out.mouseHeld = buttonHeld_;
    out.mouseDown = buttonDown_;
    out.mouseUp = buttonUp_;
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    out.mousePosition = mousePosition_;
    out.mouseDelta = motion_;
    out.scrollDelta = scroll_;
    motion_ = glm::vec2(0.0f);
    scroll_ = glm::vec2(0.0f);
    out.inputString.assign(typed_);
    typed_.clear();

    // Fingers whose end went out in the previous sample leave here, before the loop marks new
    // ones, so an end is seen in one frame only.
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.endReported; }),
        fingers_.end());
    out.touches.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Tested before ending, so a finger that began and ended since the last sample gives Began
        // now and Ended or Canceled in the next frame. Moves made before this first report only
        // shift the position; the delta stays zero.
        if (!f.beganReported) {
            f.beganReported = true;
            t.phase = TouchPhase::Began;
        } else if (f.ending != Ending::No) {
            f.endReported = true;
            t.phase = f.ending == Ending::End ? TouchPhase::Ended : TouchPhase::Canceled;
            t.deltaPosition = f.position - f.reported;
        } else if (f.position != f.reported) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = f.position - f.reported;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        f.reported = f.position;
        out.touches.push_back(t);
    }

    out.keyboardPresent = keyboardPresent_;
    out.mousePresent = mousePresent_;
    out.touchSupported = touchSupported_;
}

}  // namespace engine
