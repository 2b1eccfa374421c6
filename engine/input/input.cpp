/*
 * Turns the device's sampled state into the answers the game asks for. Each frame beginFrame()
 * feeds due replay events to the device, samples it into state_ and then moves the smoothed axes;
 * this order makes replayed input count in the same frame. The static Input and Cursor functions
 * keep no state of their own and forward to the current engine's InputSystem.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/math_util.h"

namespace engine {

namespace {
// With dt 0.1 a step is 0.3: from 0.5 toward -1 the value snaps to 0 and ends at -0.3, while
// toward 0 it only falls to 0.2.
float smoothTowards(float value, float target, float dt) {
    // Reversing snaps through zero so the player never waits for the old direction to drain away.
    if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
    value = moveTowards(value, target, InputSystem::kAxisSpeed * dt);
    return std::clamp(value, -1.0f, 1.0f);
}
}  // namespace

void InputSystem::beginFrame() {
    if (replay_ && !replay_->finished()) {
        // Parsing checks touches against a device of its own, so an event can still be refused
        // here, for example when the live device already has that finger down.
        const int refused = replay_->advance(device_);
        if (refused > 0)
            Log::warning("input replay: " + std::to_string(refused) +
                         " event(s) refused by the device in frame " +
                         std::to_string(replay_->framesPlayed()));
    }
    device_.sample(state_);
    // Unscaled time keeps the axes responsive while game time is slowed or stopped. Without a
    // current engine dt is 0, so the raw axes still update but the smoothed ones do not advance.
    updateAxes(Engine::current() ? Engine::current()->time().unscaledDeltaTime : 0.0f);
}

void InputSystem::playReplay(InputReplay replay) { replay_.emplace(std::move(replay)); }

void InputSystem::updateAxes(float dt) {
    const bool left = keyHeld(KeyCode::A) || keyHeld(KeyCode::LeftArrow);
    const bool right = keyHeld(KeyCode::D) || keyHeld(KeyCode::RightArrow);
    const bool down = keyHeld(KeyCode::S) || keyHeld(KeyCode::DownArrow);
    const bool up = keyHeld(KeyCode::W) || keyHeld(KeyCode::UpArrow);
    // Opposite keys cancel: A and D together give 1 - 1 = 0, and the smoothed axis falls back to
    // rest.
    horizontalRaw_ = static_cast<float>(right) - static_cast<float>(left);
    verticalRaw_ = static_cast<float>(up) - static_cast<float>(down);
    horizontal_ = smoothTowards(horizontal_, horizontalRaw_, dt);
    vertical_ = smoothTowards(vertical_, verticalRaw_, dt);
}

void InputSystem::unknownName(std::string_view what, std::string_view name) const {
    // The insertion succeeds only the first time, so a bad name queried every frame logs once. The
    // set is mutable because the const queries call this.
    if (reported_.emplace(name).second)
        Log::error("Input: no " + std::string(what) + " named '" + std::string(name) + "'");
}

float InputSystem::axis(std::string_view name, bool raw) const {
    if (name == "Horizontal") return raw ? horizontalRaw_ : horizontal_;
    if (name == "Vertical") return raw ? verticalRaw_ : vertical_;
    // The mouse axes are this frame's motion without smoothing, so raw makes no difference; 20
    // pixels read as 2.0.
    if (name == "Mouse X") return state_.mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return state_.mouseDelta.y * kMouseAxisScale;
    unknownName("axis", name);
    return 0.0f;
}

bool InputSystem::button(std::string_view name, ButtonState which) const {
    if (name != "Fire1") {
        unknownName("button", name);
        return false;
    }
    const auto ctrl = static_cast<std::size_t>(KeyCode::LeftControl);
    const bool heldNow = state_.mouseHeld[0] || state_.keyHeld[ctrl];
    const bool wentDown = state_.mouseDown[0] || state_.keyDown[ctrl];
    const bool wentUp = state_.mouseUp[0] || state_.keyUp[ctrl];
    // Held before this frame: held now and not newly pressed, or released this frame.
    const bool mouseBefore = (state_.mouseHeld[0] && !state_.mouseDown[0]) || state_.mouseUp[0];
    const bool ctrlBefore = (state_.keyHeld[ctrl] && !state_.keyDown[ctrl]) || state_.keyUp[ctrl];
    const bool heldBefore = mouseBefore || ctrlBefore;
    // The two inputs act as one button: the first press counts as down and the last release as up.
    // Pressing LeftControl while the mouse button is held sets wentDown, but heldBefore is true,
    // so WentDown reads false. Letting go of one and pressing the other in the same frame reports
    // neither edge.
    switch (which) {
        case ButtonState::Held:
            return heldNow;
        case ButtonState::WentDown:
            return wentDown && !heldBefore;
        case ButtonState::WentUp:
            return wentUp && !heldNow;
    }
    return false;
}

// ---- Input facade ------------------------------------------------------------------------------

InputSystem& Input::system() { return Engine::get().service<InputSystem>(); }
ScriptedInput& Input::device() { return system().device(); }

namespace {
const InputState& st() { return Input::system().state(); }
// bitset's operator[] does not check its index, so the range test comes first and a key outside
// the table reads as not pressed.
bool keyBit(const std::bitset<kKeyCodeCount>& bits, KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCodeCount && bits[i];
}
bool buttonBit(const std::array<bool, kMouseButtonCount>& bits, int button) {
    return button >= 0 && button < kMouseButtonCount && bits[button];
}
}  // namespace

bool Input::getKey(KeyCode key) { return keyBit(st().keyHeld, key); }
bool Input::getKeyDown(KeyCode key) { return keyBit(st().keyDown, key); }
bool Input::getKeyUp(KeyCode key) { return keyBit(st().keyUp, key); }
bool Input::anyKey() {
    return st().keyHeld.any() || st().mouseHeld[0] || st().mouseHeld[1] || st().mouseHeld[2];
}
bool Input::anyKeyDown() {
    return st().keyDown.any() || st().mouseDown[0] || st().mouseDown[1] || st().mouseDown[2];
}

bool Input::getMouseButton(int button) { return buttonBit(st().mouseHeld, button); }
bool Input::getMouseButtonDown(int button) { return buttonBit(st().mouseDown, button); }
bool Input::getMouseButtonUp(int button) { return buttonBit(st().mouseUp, button); }
glm::vec2 Input::mousePosition() { return st().mousePosition; }
glm::vec2 Input::mouseDelta() { return st().mouseDelta; }
glm::vec2 Input::mouseScrollDelta() { return st().scrollDelta; }

float Input::getAxis(std::string_view name) { return system().axis(name, false); }
float Input::getAxisRaw(std::string_view name) { return system().axis(name, true); }
bool Input::getButton(std::string_view name) { return system().button(name, InputSystem::ButtonState::Held); }
bool Input::getButtonDown(std::string_view name) {
    return system().button(name, InputSystem::ButtonState::WentDown);
}
bool Input::getButtonUp(std::string_view name) {
    return system().button(name, InputSystem::ButtonState::WentUp);
}

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
// Returns a copy, which keeps its values after the next sample, whereas touches() refers to the
// live state.
Touch Input::getTouch(int index) {
    const auto& t = st().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::error("Input::getTouch: index " + std::to_string(index) + " outside the " +
                   std::to_string(t.size()) + " touches of this frame");
        return Touch{};
    }
    return t[index];
}
const std::vector<Touch>& Input::touches() { return st().touches; }

bool Input::keyboardPresent() { return st().keyboardPresent; }
bool Input::mousePresent() { return st().mousePresent; }
bool Input::touchSupported() { return st().touchSupported; }

// The cursor settings are plain fields on the InputSystem, so they belong to the current engine,
// and setting them here touches no window.
CursorLockMode Cursor::lockState() { return Input::system().lockState; }
void Cursor::setLockState(CursorLockMode mode) { Input::system().lockState = mode; }
bool Cursor::visible() { return Input::system().cursorVisible; }
void Cursor::setVisible(bool visible) { Input::system().cursorVisible = visible; }

}  // namespace engine
