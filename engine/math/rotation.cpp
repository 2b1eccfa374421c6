#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "engine/math/math_util.h"

namespace engine {
namespace {

constexpr float kParallelEps = 1e-6f;

glm::vec3 perpendicularTo(const glm::vec3& f) {
    // Cross with the world axis least aligned with f: finite, and for f = +-Y it yields -+Z,
    // which makes looking straight up or down a pure pitch.
    glm::vec3 a = std::fabs(f.x) <= std::fabs(f.y) && std::fabs(f.x) <= std::fabs(f.z)
                      ? glm::vec3(1, 0, 0)
                      : (std::fabs(f.y) <= std::fabs(f.z) ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1));
    return glm::normalize(glm::cross(f, a));
}

float wrapDegrees(float radians) {
    float d = repeat(glm::degrees(radians), 360.0f);
    return d == 0.0f ? 0.0f : d;  // no -0
}

}  // namespace

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (!(len > kParallelEps) || !std::isfinite(len)) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;

    float upLen = glm::length(up);
    glm::vec3 u = (upLen > kParallelEps && std::isfinite(upLen)) ? up / upLen : glm::vec3(0, 1, 0);
    // Give glm an up already perpendicular to forward: its own normalisation clamps tiny cross products,
    // which would skew the basis when forward is nearly parallel to up.
    glm::vec3 side = u - f * glm::dot(u, f);
    float sideLen = glm::length(side);
    u = sideLen > 1e-5f ? side / sideLen : perpendicularTo(f);
    return glm::normalize(glm::quatLookAtLH(f, u));
}

glm::quat eulerToQuat(const glm::vec3& degrees) {
    glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    glm::quat roll = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return yaw * pitch * roll;
}

glm::vec3 quatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz gives R[1][2] = -sin(pitch), R[0][2] / R[2][2] = tan(yaw), R[1][0] / R[1][1] =
    // tan(roll) (row, column); glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only yaw +- roll is defined, so put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float total = angleBetween(from, to);
    if (total == 0.0f) return to;
    if (!(maxDegrees > 0.0f)) return from;
    if (maxDegrees >= total) return to;
    return slerpUnclamped(from, to, maxDegrees / total);
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

}  // namespace engine
