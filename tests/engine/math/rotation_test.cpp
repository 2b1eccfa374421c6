/*
 * Tests rotations built from a look direction or from pitch, yaw and roll in degrees, and the
 * functions that compare and blend them. In this frame +Z is forward and +Y is up, and positive
 * yaw turns +Z toward +X. Results are compared by the angle between two rotations or by the
 * vectors they turn, because different Euler angles, and a quaternion and its negative, can stand
 * for the same rotation.
 */
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/math/math_util.h"

namespace engine {
namespace {

const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

bool finite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST(LookRotation, ForwardZIsIdentityAndForwardXIsYaw90) {
    // The glm::quat constructor takes w first, so (1, 0, 0, 0) is the identity.
    EXPECT_LT(angleBetween(lookRotation(kZ), glm::quat(1, 0, 0, 0)), 1e-3f);
    glm::quat q = lookRotation(kX);
    EXPECT_LT(angleBetween(q, eulerToQuat({0, 90, 0})), 1e-3f);
    expectNear(q * kZ, kX);
    expectNear(q * kY, kY);
}

TEST(LookRotation, DegenerateInputsStayFiniteAndPointAlongForward) {
    struct Case {
        glm::vec3 forward, up;
    };
    // Mostly pairs where forward and up lie on one line or nearly so, or where up is zero, so
    // their cross product gives no usable right axis. (0, 7, 0) and (3, 4, 0) also check that
    // forward need not have unit length.
    const Case cases[] = {
        {{0, 1, 0}, kY},  {{0, -1, 0}, kY}, {{0, 7, 0}, kY},         {{1, 0, 0}, kX},
        {{0, 0, 1}, -kZ}, {{3, 4, 0}, kY},  {{0, 0, -1}, {0, 0, 0}}, {{1e-3f, 1, 0}, kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "forward " << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        glm::quat q = lookRotation(c.forward, c.up);
        ASSERT_TRUE(finite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Only the direction is checked: with such an up vector the roll is not determined.
        expectNear(q * kZ, glm::normalize(c.forward), 1e-4f);
    }
}

TEST(LookRotation, ZeroOrNonFiniteForwardGivesIdentity) {
    for (glm::vec3 f : {glm::vec3(0), glm::vec3(NAN, 0, 1), glm::vec3(INFINITY, 0, 0)}) {
        glm::quat q = lookRotation(f);
        // Exact comparison, since the identity itself is expected and not something close to it.
        EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
    }
}

TEST(LookRotation, LookingStraightUpOrDownIsAPurePitch) {
    // Positive pitch turns forward downward, so looking up is -90.
    EXPECT_LT(angleBetween(lookRotation(kY), eulerToQuat({-90, 0, 0})), 1e-2f);
    EXPECT_LT(angleBetween(lookRotation(-kY), eulerToQuat({90, 0, 0})), 1e-2f);
}

TEST(LookRotation, UpHintTiltsTheRoll) {
    glm::quat q = lookRotation(kZ, kX);  // looking ahead with the head toward +X: rolled -90
    // With forward already along +Z, the up hint alone decides the roll and local up ends on +X.
    expectNear(q * kY, kX);
    expectNear(q * kZ, kZ);
}

TEST(Euler, AppliesRollThenPitchThenYaw) {
    // Pitch 30 takes +Z to (0, -sin30, cos30); yaw 45 then turns that toward +X.
    const float c30 = std::cos(glm::radians(30.0f)), s45 = std::sin(glm::radians(45.0f));
    // In numbers about (0.612, -0.5, 0.612).
    expectNear(eulerToQuat({30, 45, 0}) * kZ, {c30 * s45, -0.5f, c30 * s45});
    // Roll alone turns +X toward +Y; yaw 90 alone turns +Z to +X.
    expectNear(eulerToQuat({0, 0, 90}) * kX, kY);
    expectNear(eulerToQuat({0, 90, 0}) * kZ, kX);

    const glm::vec3 v(0.3f, -1.2f, 2.0f);
    // The innermost product acts first: roll 60, then pitch 30, then yaw 45. Another order would
    // give a different vector.
    glm::vec3 manual = eulerToQuat({0, 45, 0}) * (eulerToQuat({30, 0, 0}) * (eulerToQuat({0, 0, 60}) * v));
    expectNear(eulerToQuat({30, 45, 60}) * v, manual);
}

TEST(Euler, RoundTripsWithAnglesWrappedToZeroTo360) {
    // Pitch stays within 90 degrees of level; beyond that the same rotation has a second set of
    // angles, and the components could not be compared one by one.
    const glm::vec3 cases[] = {{0, 0, 0},       {30, 45, 60},    {-30, -45, -60}, {89, 359, 1},
                               {-89, 180, 180}, {10, 720, -370}, {45, 190, 270},  {0.5f, 0.25f, 0.125f}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        glm::vec3 back = quatToEuler(eulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Compared as a turn because the result is wrapped: -30 comes back as 330, and -370 as
            // 350.
            EXPECT_NEAR(deltaAngle(back[i], e[i]), 0.0f, 2e-3f) << "axis " << i;
        }
    }
}

TEST(Euler, AtGimbalLockTheRotationSurvives) {
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so the angles may come back
    // split differently. The rotation rebuilt from them has to match, not the angles.
    for (glm::vec3 e : {glm::vec3(90, 30, 20), glm::vec3(-90, 200, 45)}) {
        glm::quat q = eulerToQuat(e);
        glm::vec3 back = quatToEuler(q);
        EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
        EXPECT_LT(angleBetween(eulerToQuat(back), q), 0.1f);
    }
}

TEST(Quaternion, RotateTowardsStepsByAtMostMaxDegrees) {
    const glm::quat from(1, 0, 0, 0);
    const glm::quat to = eulerToQuat({0, 90, 0});
    glm::quat q = rotateTowards(from, to, 30);
    EXPECT_NEAR(angleBetween(from, q), 30.0f, 0.05f);
    EXPECT_NEAR(angleBetween(q, to), 60.0f, 0.05f);
    // The 120 allowed is more than the 90 left, so the result is the target itself, without
    // rounding error.
    EXPECT_EQ(rotateTowards(from, to, 120), to);
    EXPECT_EQ(rotateTowards(from, to, 0), from);
}

TEST(Quaternion, SameRotationHasZeroAngleAndSlerpTakesTheShortWay) {
    glm::quat yaw90 = eulerToQuat({0, 90, 0});
    // q and -q turn vectors alike. An angle taken from the dot product without its absolute value
    // would be 360 here.
    EXPECT_NEAR(angleBetween(yaw90, -yaw90), 0.0f, 0.05f);
    // -yaw90 is the same turn: halfway must be yaw 45, not the long way round.
    glm::quat half = slerp(glm::quat(1, 0, 0, 0), -yaw90, 0.5f);
    EXPECT_NEAR(angleBetween(half, eulerToQuat({0, 45, 0})), 0.0f, 0.05f);
    // A factor of 2 stops at the end instead of turning on to yaw 180.
    EXPECT_NEAR(angleBetween(slerp(glm::quat(1, 0, 0, 0), yaw90, 2.0f), yaw90), 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine
