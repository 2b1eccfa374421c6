/*
 * Checks the easing functions as plain maps from progress to value. A table gives each ease its
 * middle value and drives the test of end points and clamping, while the other tests check
 * properties: symmetry, mirrored pairs, overshoot and bounces. A new ease needs a row in the table
 * to be covered by the end point test.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Ease;
using engine::evaluateEase;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float mid;  // value at t = 0.5
};

// InCubic gives 0.5^3 = 0.125 and OutCubic is its mirror, 1 - 0.125 = 0.875. OutBack is already
// above 1 half-way through, and OutBounce is in the arc after its first landing.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InSine, "InSine", 1.0f - std::sqrt(0.5f)},
    {Ease::OutSine, "OutSine", std::sqrt(0.5f)},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
};

TEST(EaseTest, KeyPointsOfEveryEase) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly so that a finished tween lands on its end value; the
        // middle may carry rounding.
        EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.mid, 1e-5f);
        EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(c.ease, 2.0f), 1.0f);
    }
}

TEST(EaseTest, InOutEasesArePointSymmetric) {
    // For t = 0.25, InOutQuad gives 0.125, and 0.875 at t = 0.75, which add up to 1.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine}) {
        for (float t = 0.05f; t < 1.0f; t += 0.1f)
            EXPECT_NEAR(evaluateEase(e, t) + evaluateEase(e, 1.0f - t), 1.0f, 1e-5f) << static_cast<int>(e);
    }
}

TEST(EaseTest, InAndOutMirrorEachOther) {
    // Each Out ease is its In ease turned by half a circle: OutQuad at 0.25 is 1 - 0.75^2 =
    // 0.4375. Steps of 0.125 are exact in binary, so t = 1 is reached as well.
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InQuad, Ease::OutQuad}, {Ease::InCubic, Ease::OutCubic}, {Ease::InSine, Ease::OutSine}};
    for (auto [in, out] : pairs)
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            EXPECT_NEAR(evaluateEase(out, t), 1.0f - evaluateEase(in, 1.0f - t), 1e-5f);
}

TEST(EaseTest, OutBackOvershootsThenSettles) {
    float peak = 0.0f;
    float peakAt = 0.0f;
    // Dividing an integer counter avoids adding up rounding errors and hits t = 1 exactly.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        const float v = evaluateEase(Ease::OutBack, t);
        if (v > peak) {
            peak = v;
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);  // the customary overshoot of about 10%
    EXPECT_GT(peakAt, 0.5f);
    EXPECT_LT(peakAt, 0.9f);
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.95f), 1.0f);  // comes back down from above
}

TEST(EaseTest, OutBounceTouchesOneAndNeverPassesIt) {
    // First landing at t = 1 / 2.75, then bounces of 0.25, 0.0625 and 0.015625 in height.
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
    // The middle of each later arc is its lowest point, at 1 minus the height of the bounce: 1 -
    // 0.25 = 0.75, then 1 - 0.0625 = 0.9375 and 1 - 0.015625 = 0.984375.
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 2.25f / 2.75f), 0.9375f, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 2.625f / 2.75f), 0.984375f, 1e-5f);
    // The small allowance covers float rounding at the landings, where the value is 1.
    for (int i = 0; i <= 1000; ++i) EXPECT_LE(evaluateEase(Ease::OutBounce, i / 1000.0f), 1.0f + 1e-6f);
}

}  // namespace
