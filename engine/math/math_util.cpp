/*
 * Small scalar and vector helpers that keep no state between calls; smoothDamp's velocity belongs
 * to the caller, who passes the same variable back each step. Several build on one another: the
 * clamped blends on the unclamped ones, pingPong and deltaAngle on repeat, and the vector
 * smoothDamp on clampMagnitude.
 */
#include "engine/math/math_util.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
// Rounding can make t = 1 miss b slightly when a and b differ greatly in size.
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
glm::vec3 lerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float value) {
    // Avoids dividing by zero. A descending range works too: inverseLerp(10, 0, 2.5) is 0.75.
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

// floor makes negative values wrap upward, so repeat(-1, 360) is 359. length must be above zero.
float repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    // A tiny negative t rounds up to exactly length; the caller asked for [0, length).
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

float pingPong(float t, float length) {
    // One period is up and back, twice length: pingPong(5, 3) gives r = 5, then 3 - |5 - 3| = 1.
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

// The shortest turn from a to b, above -180 and up to 180: 350 to 10 gives 20, and 10 to 350 gives
// 340 - 360 = -20.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000, and has a fixed floor so
    // that values near zero can still match.
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, FLT_EPSILON * 8.0f);
}

int roundHalfEven(float value) {
    if (std::isnan(value)) return 0;
    // Ties go to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    float r = std::nearbyint(value);
    // Converting a float outside the int range is undefined, so saturate first.
    if (r >= 2147483648.0f) return INT_MAX;
    // Strict, unlike the upper test, because -2147483648 is itself a valid int.
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

float moveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    // Landing exactly on the target prevents overshoot. A negative maxDelta moves away from it.
    if (std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 diff = target - current;
    float dist = glm::length(diff);
    // The zero test matters for a negative maxDelta, where the division below would otherwise be
    // by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff * (maxDelta / dist);
}

// The spring below is the usual polynomial approximation of exp(-omega * dt) for a critically damped
// system; it is stable for any dt and does not need a fixed step.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Kept because target is replaced below by the limited one, while the overshoot test needs the
    // real one.
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring sees: maxSpeed 10 and smoothTime 0.5 pull
    // as if the target were at most 5 away.
    float offset = std::clamp(current - target, -maxChange, maxChange);
    target = current - offset;

    // Must be computed before velocity is updated, since it uses the old one.
    const float temp = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (offset + temp) * decay;

    // Never pass the goal: land on it and stop.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const glm::vec3 goal = target;
    // Limits the length as a whole, not each axis, so the direction of travel is kept.
    glm::vec3 offset = clampMagnitude(current - target, maxSpeed * smoothTime);
    const glm::vec3 clampedTarget = current - offset;

    const glm::vec3 temp = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 result = clampedTarget + (offset + temp) * decay;

    // A positive dot product means the result lies beyond the goal along the direction of travel.
    if (glm::dot(goal - current, result - goal) > 0.0f) {
        result = goal;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1, where acos would return NaN.
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = angle(from, to);
    // Positive when the cross product points to the axis's side: x to y about z is +90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < FLT_MIN) return v;
    // Dividing by the squared length lets normal have any length: (1, 2, 3) with normal (0, 2, 0)
    // gives (1, 0, 3).
    return v - normal * (glm::dot(v, normal) / sq);
}

glm::vec3 clampMagnitude(const glm::vec3& v, float maxLength) {
    float sq = glm::dot(v, v);
    // Squares are compared so that the root is taken only when shortening: (3, 4, 0) limited to
    // 2.5 becomes (1.5, 2, 0).
    if (sq > maxLength * maxLength && sq > 0.0f) return v * (maxLength / std::sqrt(sq));
    return v;
}

}  // namespace engine
