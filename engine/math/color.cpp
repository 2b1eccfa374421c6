/*
 * Blends colors channel by channel, alpha included; the clamped form limits t and defers to the
 * unclamped one.
 */
#include "engine/math/color.h"

#include "engine/math/math_util.h"

namespace engine {

Color lerp(const Color& a, const Color& b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Color lerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
