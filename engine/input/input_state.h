#pragma once
// What the input devices reported for one frame: the snapshot every input query of that frame reads.
#include <array>
#include <bitset>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// Positions are screen pixels, origin at the bottom-left corner, y up.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the frame before; zero in the frame it began
    TouchPhase phase = TouchPhase::Began;
};

inline constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

struct InputState {
    std::bitset<kKeyCodeCount> keyHeld, keyDown, keyUp;
    std::array<bool, kMouseButtonCount> mouseHeld{}, mouseDown{}, mouseUp{};
    glm::vec2 mousePosition{0.0f};  // screen pixels, bottom-left origin
    glm::vec2 mouseDelta{0.0f};     // pixels moved since the frame before
    glm::vec2 scrollDelta{0.0f};    // wheel steps this frame (y > 0 away from the user)
    // Text typed this frame, UTF-8, in typing order; a Backspace press adds '\b' and a Return press '\n'
    // at the point it happened, so a text field can replay edits in order.
    std::string inputString;
    std::vector<Touch> touches;  // in the order the fingers landed
    bool keyboardPresent = true;
    bool mousePresent = true;
    bool touchSupported = true;
};

}  // namespace engine
