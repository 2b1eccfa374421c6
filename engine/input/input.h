#pragma once
// The game's view of the input devices: keys, mouse, touches, named axes and buttons, the cursor.
// Input is sampled once at the start of each frame (the input system's beginFrame), so every query
// in a frame sees the same state, and "went down" / "went up" hold only in the frame they happened.
//
// Named axes: "Horizontal" (A/D and left/right arrows) and "Vertical" (S/W and down/up arrows) move
// toward the held direction at 3 units per second of unscaled time, fall back to 0 at the same rate,
// and snap to 0 first when the direction reverses; getAxisRaw gives -1, 0 or 1. "Mouse X" / "Mouse Y"
// are the mouse delta times 0.1 per pixel. Button "Fire1" is mouse button 0 or LeftControl.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/engine_service.h"
#include "engine/input/input_replay.h"
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"

namespace engine {

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

// Engine service that owns the device and the frame's state; reach it through Input / Cursor.
class InputSystem : public EngineService {
public:
    static constexpr float kAxisSpeed = 3.0f;       // units per second toward the target and back to 0
    static constexpr float kMouseAxisScale = 0.1f;  // axis units per pixel of mouse motion

    int order() const override { return -1000; }  // before every other service samples anything
    void beginFrame() override;

    ScriptedInput& device() { return device_; }
    const InputState& state() const { return state_; }

    // Plays the replay from the next frame on, replacing one already playing.
    void playReplay(InputReplay replay);
    bool replayPlaying() const { return replay_ && !replay_->finished(); }

    enum class ButtonState { Held, WentDown, WentUp };
    float axis(std::string_view name, bool raw) const;
    bool button(std::string_view name, ButtonState which) const;

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;

private:
    void updateAxes(float dt);
    bool keyHeld(KeyCode k) const { return state_.keyHeld[static_cast<std::size_t>(k)]; }
    void unknownName(std::string_view what, std::string_view name) const;

    ScriptedInput device_;
    InputState state_;
    std::optional<ReplayPlayer> replay_;
    float horizontal_ = 0, vertical_ = 0;
    float horizontalRaw_ = 0, verticalRaw_ = 0;
    mutable std::unordered_set<std::string> reported_;  // unknown names already logged
};

class Input {
public:
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons 0 (left), 1 (right), 2 (middle); other numbers read as not pressed.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static glm::vec2 mouseDelta();
    static glm::vec2 mouseScrollDelta();

    // An unknown name logs an error once and reads 0 / false.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static int touchCount();
    // An index outside [0, touchCount) logs an error and gives a touch with fingerId -1.
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();

    static bool keyboardPresent();
    static bool mousePresent();
    static bool touchSupported();

    // The current engine's input system and device (created on first use).
    static InputSystem& system();
    static ScriptedInput& device();
};

// Pointer lock and visibility: state the game sets; a window backend applies it.
class Cursor {
public:
    static CursorLockMode lockState();
    static void setLockState(CursorLockMode mode);
    static bool visible();
    static void setVisible(bool visible);
};

}  // namespace engine
