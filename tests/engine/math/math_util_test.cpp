/*
 * Tests scalar, colour and vector helpers for rounding, angles, interpolation and movement over
 * time. The simple functions are checked against tables of inputs and results, with ties, range
 * ends and degenerate input among them. moveTowards and smoothDamp are run in loops that feed each
 * result into the next call, as a frame loop would, and every step is checked for overshoot as
 * well as the final position.
 */
#include "engine/math/math_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/math/color.h"

namespace engine {
namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    };
    // 0.49999997 is the float just below 0.5: adding 0.5 to it in float gives 1, so rounding by
    // floor(x + 0.5) would fail here. NaN gives 0 and values beyond int stop at its limits.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},        {2.5f, 2},        {-0.5f, 0},      {-1.5f, -2},
                          {-2.5f, -2}, {3.5f, 4},        {0.49999997f, 0}, {2.5000002f, 3}, {-7.0f, -7},
                          {NAN, 0},    {1e10f, INT_MAX}, {-1e10f, INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << "input " << c.in;
}

TEST(DeltaAngle, ShortestSignedTurnInOpenClosedRange) {
    struct Case {
        float a, b, d;
    };
    // Results lie above -180 and up to 180 inclusive, so a half turn is +180 in either direction:
    // 0 to -180 gives 180. Whole turns drop out, as in 720 to 30, which gives 30.
    const Case cases[] = {{0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {0, -180, 180}, {180, 0, 180}, {720, 30, 30}, {0, 540, 180},  {-30, 30, 60}};
    for (const Case& c : cases) EXPECT_NEAR(deltaAngle(c.a, c.b), c.d, 1e-4f) << c.a << " -> " << c.b;
}

TEST(Repeat, WrapsIntoHalfOpenRangeAndPingPongBounces) {
    EXPECT_FLOAT_EQ(repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(repeat(720, 360), 0);
    float tiny = repeat(-1e-7f, 360);  // rounds to 360 in float; must not come back as 360
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 360.0f);
    EXPECT_FLOAT_EQ(pingPong(1, 2), 1);
    // With length 2 the value goes up to 2 and back, repeating every 4: 3 is one past the top and
    // gives 1, and -1 falls on the same place as 3.
    EXPECT_FLOAT_EQ(pingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(pingPong(4, 2), 0);
    EXPECT_FLOAT_EQ(pingPong(-1, 2), 1);
}

TEST(Lerp, ClampsWhereItShould) {
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 9), 1);
    // The ends may be in descending order: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(inverseLerp(4, 2, 3.5f), 0.25f);
    // Equal ends would divide 0 by 0; the result is 0.
    EXPECT_FLOAT_EQ(inverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(clamp01(-0.1f), 0);
    Color c = lerp(Color::black(), Color::white(), 0.25f);
    EXPECT_EQ(c, (Color{0.25f, 0.25f, 0.25f, 1}));
    EXPECT_EQ(lerp(Color::red(), Color::clear(), 3), Color::clear());
}

TEST(Approximately, ToleratesFloatNoiseOnly) {
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(approximately(0.0f, 1e-7f));
    EXPECT_TRUE(approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: 0.5 is noise at a million, while 0.001 is a real
    // difference at 1.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_FALSE(approximately(0.0f, 1e-4f));
}

TEST(MoveTowards, NeverOvershootsAndLandsExactly) {
    for (float step : {0.3f, 1.0f, 2.5f, 100.0f}) {
        float x = -4.0f;
        // Ends on exact equality. The limit of 100 turns a step that never arrives into a failure
        // instead of an endless loop; the smallest step needs 37 for the distance of 11.
        for (int i = 0; i < 100 && x != 7.0f; ++i) {
            float next = moveTowards(x, 7.0f, step);
            EXPECT_LE(next, 7.0f);
            EXPECT_LE(next - x, step + 1e-5f);
            x = next;
        }
        EXPECT_EQ(x, 7.0f) << "step " << step;

        glm::vec3 p(1, 2, 3);
        const glm::vec3 goal(-3, 5, 3);
        for (int i = 0; i < 100 && p != goal; ++i) {
            glm::vec3 next = moveTowards(p, goal, step);
            EXPECT_LE(glm::length(next - p), step + 1e-5f);
            // The goal is 5 away. A step may never increase the distance, which shows overshoot in
            // whichever direction it happens.
            EXPECT_LE(glm::length(goal - next), glm::length(goal - p));
            p = next;
        }
        EXPECT_EQ(p, goal) << "step " << step;
    }
}

TEST(SmoothDamp, ConvergesWithoutOvershoot) {
    // The last frame time is longer than the smoothing time of 0.3, where a coarse step would
    // overshoot most easily. Each run covers about 5 seconds.
    for (float dt : {1.0f / 60.0f, 0.1f, 1.0f}) {
        SCOPED_TRACE(dt);
        float x = 0.0f, v = 0.0f, last = 0.0f;
        for (int i = 0; i < static_cast<int>(5.0f / dt); ++i) {
            // v is both input and output: it carries the speed from one call to the next and must
            // belong to this one motion.
            x = smoothDamp(x, 10.0f, v, 0.3f, dt);
            EXPECT_LE(x, 10.0f);
            EXPECT_GE(x, last);
            last = x;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f);

        glm::vec3 p(0), vel(0);
        const glm::vec3 goal(3, -4, 12);
        float dist = glm::length(goal);
        for (int i = 0; i < static_cast<int>(5.0f / dt); ++i) {
            p = smoothDamp(p, goal, vel, 0.3f, dt);
            float d = glm::length(goal - p);
            EXPECT_LE(d, dist + 1e-5f);
            dist = d;
        }
        EXPECT_LT(dist, 1e-3f);
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheApproachAndZeroDtChangesNothing) {
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 60; ++i) x = smoothDamp(x, 100.0f, v, 0.1f, 1.0f / 60.0f, 5.0f);
    EXPECT_LE(x, 5.0f + 1e-3f);  // one second at 5 units/s at most
    EXPECT_GT(x, 4.0f);

    float v2 = 2.0f;
    // With no time passed, position and velocity both come back unchanged, and nothing is divided
    // by zero.
    EXPECT_EQ(smoothDamp(3.0f, 10.0f, v2, 0.3f, 0.0f), 3.0f);
    EXPECT_EQ(v2, 2.0f);
}

TEST(VectorAngles, SignFollowsTheAxisInTheLeftHandedFrame) {
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_NEAR(signedAngle(z, x, y), 90.0f, 1e-4f);  // the same turn as yaw +90
    EXPECT_NEAR(signedAngle(x, z, y), -90.0f, 1e-4f);
    // Swapping the two vectors or reversing the axis flips the sign.
    EXPECT_NEAR(signedAngle(z, x, -y), -90.0f, 1e-4f);
    EXPECT_NEAR(angle(z, -z), 180.0f, 1e-4f);
    // Lengths do not count: the first vector is 5 long and the second is not of unit length
    // either.
    EXPECT_NEAR(angle(z * 5.0f, glm::vec3(1, 0, 1)), 45.0f, 1e-4f);
    // A zero vector has no direction, and the angle is 0 instead of NaN.
    EXPECT_EQ(angle(glm::vec3(0), x), 0.0f);
}

TEST(VectorHelpers, ProjectOnPlaneAndClampMagnitude) {
    // The normal has length 2, so the projection must divide by its squared length: dot 4 / 4 = 1
    // times (0, 2, 0) is taken off, leaving (1, 0, 3).
    EXPECT_EQ(projectOnPlane({1, 2, 3}, {0, 2, 0}), glm::vec3(1, 0, 3));
    // A zero normal describes no plane and leaves the vector as it is.
    EXPECT_EQ(projectOnPlane({1, 2, 3}, glm::vec3(0)), glm::vec3(1, 2, 3));
    // Length 5 is cut to 2, a factor of 0.4: 3 becomes 1.2 and 4 becomes 1.6.
    glm::vec3 c = clampMagnitude({3, 4, 0}, 2);
    EXPECT_NEAR(c.x, 1.2f, 1e-6f);
    EXPECT_NEAR(c.y, 1.6f, 1e-6f);
    EXPECT_EQ(clampMagnitude({0.3f, 0.4f, 0}, 2), glm::vec3(0.3f, 0.4f, 0));
}

}  // namespace
}  // namespace engine
