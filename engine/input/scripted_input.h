#pragma once
// The input device of headless runs, tests and replays: callers report key, button, mouse and touch
// events between frames and each sample() turns what happened since the last one into a frame.
// A windowed build feeds its event pump into the same calls.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"

namespace engine {

class ScriptedInput {
public:
    // Each returns false (and changes nothing) when the event makes no sense in the current state:
    // pressing a held key, releasing a free one, a button outside 0..2, moving an unknown finger...
    bool pressKey(KeyCode key);
    bool releaseKey(KeyCode key);
    bool pressMouseButton(int button);
    bool releaseMouseButton(int button);
    // Absolute pointer position; the move counts toward this frame's mouse delta.
    void setMousePosition(glm::vec2 position);
    // Motion without a position change, as a locked cursor reports it.
    void addMouseMotion(glm::vec2 delta);
    void scroll(glm::vec2 delta);
    // One typed character (a Unicode scalar value); refused for control characters, surrogates and values
    // beyond U+10FFFF. Backspace and Return reach the text as key presses.
    bool typeCharacter(char32_t c);
    // Every character of UTF-8 text, as typed one by one; false (and nothing typed) when the text is not
    // valid UTF-8 or holds a character typeCharacter refuses.
    bool typeText(std::string_view utf8);

    // Touch phases follow from the calls: a finger is Began in the first frame sampled after
    // touchBegin, then Moved in frames where it moved and Stationary otherwise; after touchEnd or
    // touchCancel it is reported Ended or Canceled for one frame and then gone. An end in the frame a
    // finger began is held back one frame so the Began is still seen.
    // touchBegin refuses an id that is down; touchMove/End/Cancel refuse an id that is not, or is ending.
    bool touchBegin(int fingerId, glm::vec2 position);
    bool touchMove(int fingerId, glm::vec2 position);
    bool touchEnd(int fingerId);
    bool touchCancel(int fingerId);

    void setKeyboardPresent(bool present) { keyboardPresent_ = present; }
    void setMousePresent(bool present) { mousePresent_ = present; }
    void setTouchSupported(bool supported) { touchSupported_ = supported; }

    bool keyHeld(KeyCode key) const;
    glm::vec2 mousePosition() const { return mousePosition_; }
    // Fingers down and not ending.
    int activeTouchCount() const;

    // Writes the frame into `out` (reusing its storage) and starts collecting the next one.
    void sample(InputState& out);

private:
    enum class Ending { No, End, Cancel };
    struct Finger {
        int id;
        glm::vec2 position;
        glm::vec2 reported;  // position as last sampled
        bool beganReported = false;
        Ending ending = Ending::No;
        bool endReported = false;
    };
    Finger* findFinger(int id);
    const Finger* findFinger(int id) const;
    bool requestEnd(int fingerId, Ending how);

    std::bitset<kKeyCodeCount> held_, pendingDown_, pendingUp_;
    std::array<bool, kMouseButtonCount> buttonHeld_{}, buttonDown_{}, buttonUp_{};
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 motion_{0.0f};
    glm::vec2 scroll_{0.0f};
    std::string typed_;
    std::vector<Finger> fingers_;
    bool keyboardPresent_ = true;
    bool mousePresent_ = true;
    bool touchSupported_ = true;
};

}  // namespace engine
