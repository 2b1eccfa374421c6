#pragma once
// Scalar and vector helpers the game's movement, timing and camera code share; angles are in degrees.
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

// Clamped to [0, 1]; NaN stays NaN so a bad input is not hidden.
float clamp01(float t);
// Interpolates with t clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
float lerpUnclamped(float a, float b, float t);
glm::vec3 lerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);

// Wraps t into [0, length) for length > 0 (never returns length itself).
float repeat(float t, float length);
// Goes 0 -> length -> 0 as t grows, with period 2 * length.
float pingPong(float t, float length);
// Shortest signed turn from a to b, in (-180, 180].
float deltaAngle(float a, float b);

// Equal within float noise: relative 1e-6 with an absolute floor near 1e-6.
bool approximately(float a, float b);
// Round half to even, as std::nearbyint does on the float value in the default rounding mode.
// NaN gives 0; values past the int range saturate.
int roundHalfEven(float value);

// Steps at most maxDelta toward target and lands on it exactly, never past it.
// A negative maxDelta moves away from target.
float moveTowards(float current, float target, float maxDelta);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Critically damped spring toward target; reaches it in about smoothTime seconds without overshooting.
// velocity is the caller's state between calls. A dt <= 0 changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = std::numeric_limits<float>::infinity());
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed = std::numeric_limits<float>::infinity());

// Unsigned angle between two directions in [0, 180]; 0 when either is (near) zero.
float angle(const glm::vec3& from, const glm::vec3& to);
// Angle from `from` to `to`, positive when the turn is clockwise seen from the tip of axis looking down
// (left-handed: yaw about +Y from +Z to +X is +90).
float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// v without its component along normal (normal need not be unit); v itself for a zero normal.
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& normal);
// v shortened to at most maxLength.
glm::vec3 clampMagnitude(const glm::vec3& v, float maxLength);

}  // namespace engine
