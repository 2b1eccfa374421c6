/*
 * Tests two sources of smooth values, a 2D noise function and a keyframed curve. The noise tests
 * sample many points and check properties (range, repeatability, period, small steps) instead of
 * fixed outputs. The curve tests build curves from the factory functions or from keys and compare
 * evaluate() with values that can be worked out by hand, also outside the keys and with no key at
 * all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/animation_curve.h"
#include "engine/math/noise.h"

namespace engine {
namespace {

TEST(PerlinNoise, StaysInUnitRangeAndActuallyVaries) {
    // Each bound starts at the opposite end of the range, so the first sample replaces both.
    float lo = 1.0f, hi = 0.0f;
    // Steps of 0.173 and 0.131 put the samples at ever different places inside the unit cells.
    // Whole steps would hit lattice points only, where the noise is 0.5.
    for (float y = -40.0f; y < 40.0f; y += 0.173f) {
        for (float x = -40.0f; x < 40.0f; x += 0.131f) {
            float n = perlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << "," << y;
            ASSERT_LE(n, 1.0f) << x << "," << y;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, DeterministicSmoothAndPeriodic) {
    const float points[][2] = {{0.3f, 0.7f}, {12.25f, -3.5f}, {-100.1f, 55.9f}, {3.999f, 0.001f}};
    for (const auto& p : points) {
        float n = perlinNoise(p[0], p[1]);
        EXPECT_EQ(n, perlinNoise(p[0], p[1]));
        // Both shifts are multiples of 256, the period. The tolerance is needed because 0.3 + 256
        // keeps fewer fraction bits in a float than 0.3 does.
        EXPECT_NEAR(n, perlinNoise(p[0] + 256.0f, p[1] - 512.0f), 1e-4f);
        EXPECT_NEAR(n, perlinNoise(p[0] + 1e-3f, p[1]), 0.01f);
        EXPECT_NEAR(n, perlinNoise(p[0], p[1] + 1e-3f), 0.01f);
    }
    EXPECT_FLOAT_EQ(perlinNoise(5.0f, -3.0f), 0.5f);  // gradient noise vanishes on the lattice
    EXPECT_NE(perlinNoise(0.5f, 0.5f), perlinNoise(1.5f, 0.5f));
    float inf = std::numeric_limits<float>::infinity();
    // 3e38 is finite but far beyond the range of int, so it is a case of its own beside the
    // infinities and NaN.
    for (float bad : {inf, -inf, std::nanf(""), 3e38f}) {
        float n = perlinNoise(bad, 0.25f);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

TEST(AnimationCurve, EaseInOutHitsEndpointsMidpointAndClampsOutside) {
    AnimationCurve c = AnimationCurve::easeInOut(1.0f, 2.0f, 3.0f, 10.0f);
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.evaluate(3.0f), 10.0f);
    // Halfway in time is halfway in value: (2 + 10) / 2 = 6.
    EXPECT_FLOAT_EQ(c.evaluate(2.0f), 6.0f);
    EXPECT_FLOAT_EQ(c.evaluate(-5.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.evaluate(50.0f), 10.0f);
    // Flat tangents: it leaves the first key far slower than the straight line (slope 4) would.
    EXPECT_LT(c.evaluate(1.1f) - 2.0f, 0.5f * 4.0f * 0.1f);
    // A straight line would be at 2.4 here. The curve must stay below 2.2 and yet have started to
    // rise.
    EXPECT_GT(c.evaluate(1.1f), 2.0f);
}

TEST(AnimationCurve, LinearConstantEmptySingle) {
    AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 10.0f);
    for (float t : {0.0f, 0.5f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.evaluate(t), 5.0f * t, 1e-5f) << t;
    AnimationCurve flat = AnimationCurve::constant(0.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(flat.evaluate(0.4f), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(1.0f), 0.0f);
    // The key has tangents of 1, but a single key gives its value everywhere; the slope is not
    // carried on past it.
    AnimationCurve one{{2.0f, 7.0f, 1.0f, 1.0f}};
    EXPECT_FLOAT_EQ(one.evaluate(-1.0f), 7.0f);
    EXPECT_FLOAT_EQ(one.evaluate(2.0f), 7.0f);
    EXPECT_FLOAT_EQ(one.evaluate(9.0f), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedAndEachSegmentUsesItsOwnKeys) {
    AnimationCurve c;
    c.addKey({2.0f, 4.0f, 0.0f, 0.0f});
    c.addKey({0.0f, 0.0f, 0.0f, 0.0f});
    // The keys come in the order 2, 0, 1, and addKey returns the index after sorting: time 1 lands
    // between the other two.
    EXPECT_EQ(c.addKey({1.0f, 1.0f, 0.0f, 0.0f}), 1);
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);  // midway between keys 0 and 1 with flat tangents
    // Midway between keys 1 and 2, again with flat tangents: (1 + 4) / 2 = 2.5.
    EXPECT_FLOAT_EQ(c.evaluate(1.5f), 2.5f);
    EXPECT_FLOAT_EQ(c.evaluate(std::nanf("")), 0.0f);

    // An infinite tangent holds the left value across the segment.
    float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}};
    EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1.0f);
    // The hold ends exactly at the second key, which gives its own value.
    EXPECT_FLOAT_EQ(step.evaluate(1.0f), 5.0f);
}

}  // namespace
}  // namespace engine
