/*
 * Turns a tween's normalised time into progress with one closed formula per curve. The end checks
 * come before the switch, so the formulas see only times strictly between 0 and 1; the bounce is
 * piecewise and has its own helper.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the customary overshoot: about 10% past the end

// Four parabolas of equal steepness. Since n = d * d, each arc meets the next at 1: at t = 2 / d
// the second gives n * (0.5 / d)² + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float evaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // NaN lands at the start
    // Keeps the end exact, which rounding in the sine forms might miss.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::OutBack: {
            const float u = t - 1.0f;
            // u runs from -1 to 0; the peak, about 1.1, comes near t = 0.58.
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::OutBounce:
            return outBounce(t);
    }
    // Reached only by a value outside the enumerators, which then plays as linear.
    return t;
}

}  // namespace engine
