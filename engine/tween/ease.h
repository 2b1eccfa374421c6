#pragma once
// Easing functions: map a tween's normalised time in [0, 1] to its progress (0 at the start, 1 at the end).
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InSine = 7,
    OutSine = 8,
    InOutSine = 9,
    OutBack = 10,    // overshoots past 1 (by about 10%) and settles back
    OutBounce = 11,  // three bounces of falling height before resting at 1
};

// t is clamped to [0, 1]; every ease gives exactly 0 at t = 0 and 1 at t = 1.
float evaluateEase(Ease ease, float t);

}  // namespace engine
