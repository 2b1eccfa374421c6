#pragma once
// Quaternion helpers in the game's frame: +Z forward, +Y up, left-handed, angles in degrees.
// Euler angles are (pitch about X, yaw about Y, roll about Z), applied roll first, then pitch, then yaw:
// q = yaw(Y) * pitch(X) * roll(Z). Positive yaw turns +Z toward +X; positive pitch turns +Z toward -Y.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Rotation whose +Z points along forward and whose +Y leans toward up.
// A zero (or non-finite) forward gives identity. When forward is parallel to up, a substitute up
// perpendicular to forward is used (for forward = +Y with up = +Y, the result is a plain pitch of -90).
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

glm::quat eulerToQuat(const glm::vec3& degrees);
// Each angle in [0, 360). Round-trips eulerToQuat for pitch within (-90, 90); at +-90 roll folds into yaw.
glm::vec3 quatToEuler(const glm::quat& q);

// Shortest-path spherical interpolation; t clamped to [0, 1].
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Turns from toward to by at most maxDegrees; a maxDegrees <= 0 returns from.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Smallest angle in degrees that turns a into b, in [0, 180].
float angleBetween(const glm::quat& a, const glm::quat& b);

}  // namespace engine
