/*
 * Runs menu clouds, bobbing elements and a flickering lamp through simulated frames and checks
 * what they leave on rects, images and lights. Looks and timing are partly random, so many checks
 * use ranges, or extremes gathered over a long run, instead of exact values. The cloud tests
 * configure a spawner while its object is inactive, activate it, and compare the clouds found
 * beneath it with its own counter. The oscillator and flicker tests add the component to a
 * prepared object, then sample its position, angle or intensity after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/fx/light.h"
#include "frontend/CloudMover.h"
#include "frontend/CloudSpawner.h"
#include "frontend/OsciladorMenu.h"
#include "frontend/luzflorelectrica.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;

class CloudTest : public testing_support::EngineTest {
protected:
    // The object stays inactive until sprites and speeds are set, so the component wakes with them
    // in place. Equal minimum and maximum make the speed exact, and a speed of 0 holds each cloud
    // where it appeared.
    CloudSpawner& spawner(float speed) {
        engine::GameObject& o = rectangle("Sky", {1920, 1080}).gameObject();
        o.setActive(false);
        auto& s = o.addComponent<CloudSpawner>();
        s.cloudSprites = {engine::UiAssets::addSprite("cloudA", 300, 120),
                          engine::UiAssets::addSprite("cloudB", 200, 90)};
        s.minSpeed = s.maxSpeed = speed;
        o.setActive(true);
        return s;
    }
    // Counts clouds from the hierarchy, which gives a figure independent of _activeClouds.
    std::vector<CloudMover*> clouds(const CloudSpawner& s) const {
        return s.gameObject().getComponentsInChildren<CloudMover>();
    }
};

TEST_F(CloudTest, StartingCloudsAreSpreadOverTheBandAtRandomLooks) {
    CloudSpawner& s = spawner(0);
    stepFrames(1);
    const auto cs = clouds(s);
    ASSERT_EQ(cs.size(), 4u);
    EXPECT_EQ(s._activeClouds, 4);
    for (CloudMover* c : cs) {
        const auto& o = c->gameObject();
        EXPECT_EQ(o.name, "Cloud_UI");
        const auto* img = o.getComponent<engine::Image>();
        // Clouds must not catch the pointer, or they could block the menu's buttons.
        EXPECT_FALSE(img->raycastTarget);
        // The rect takes the sprite's own size, 300x120 or 200x90; the random size goes into the
        // scale checked below.
        EXPECT_EQ(c->_rect->sizeDelta(), glm::vec2(img->sprite->width, img->sprite->height));
        EXPECT_GE(img->color.a, 0.55f);
        EXPECT_LE(img->color.a, 1.0f);
        const glm::vec2 p = c->_rect->anchoredPosition();
        EXPECT_GE(p.x, -960);
        EXPECT_LE(p.x, 960);
        // The area is 1080 high, so its top is at 540. Less the margin of 60 that gives 480, and a
        // band of 0.3 * 1080 = 324 reaches down to 156.
        EXPECT_GE(p.y, 540 - 60 - 1080 * 0.3f);  // the band under the top margin
        EXPECT_LE(p.y, 540 - 60);
        const glm::vec3 sc = c->_rect->localScale();
        EXPECT_EQ(sc.x, sc.y);
        EXPECT_GE(sc.x, 0.5f);
        EXPECT_LE(sc.x, 1.3f);
        EXPECT_EQ(sc.z, 1);
        // A cloud is removed 250 units beyond the left edge, at -1210.
        EXPECT_FLOAT_EQ(c->_destroyX, -960 - 250);
    }
}

TEST_F(CloudTest, TimedCloudsEnterFromTheRightAndStopAtTheCap) {
    CloudSpawner& s = spawner(0);
    stepFrames(1);
    stepSeconds(40);  // at most 4 s between spawns: far more than the three that fit
    const auto cs = clouds(s);
    ASSERT_EQ(cs.size(), 7u);
    EXPECT_EQ(s._activeClouds, 7);
    int timed = 0;
    // Timed clouds appear at x = 1210 and do not move at speed 0. Starting clouds lie within 960
    // of the centre, so this exact comparison picks out the timed ones.
    for (CloudMover* c : cs) timed += c->_rect->anchoredPosition().x == 960 + 250;
    EXPECT_EQ(timed, 3);

    // One leaves on the left, counted once, and a new one comes in its place.
    cs[0]->_speed = 1e5f;
    // At 60 frames a second this speed covers about 1667 units a frame, so two frames exceed the
    // 2420 units of the longest crossing.
    stepFrames(2);
    EXPECT_EQ(s._activeClouds, 6);
    EXPECT_EQ(clouds(s).size(), 6u);
    stepSeconds(4.1);
    EXPECT_EQ(s._activeClouds, 7);
}

TEST_F(CloudTest, ACloudGoneAnyWayIsCountedOnce) {
    CloudSpawner& s = spawner(100);
    // A cap equal to the four starting clouds keeps timed ones out until a place is free.
    s.maxCloudsOnScreen = 4;
    stepFrames(1);
    auto cs = clouds(s);
    engine::destroy(cs[0]->gameObject());
    // The second call hits the same object within the same frame; the counter must still drop only
    // from 4 to 3.
    engine::destroy(cs[0]->gameObject());
    stepFrames(1);
    EXPECT_EQ(s._activeClouds, 3);
    // The rest drift off at 100 units a second: 2420 units at most to cross.
    stepSeconds(25);
    EXPECT_GE(s._activeClouds, 0);
    // Replacements may have entered meanwhile, so no fixed number is expected, only that counter
    // and hierarchy agree.
    EXPECT_EQ(static_cast<int>(clouds(s).size()), s._activeClouds);
}

TEST_F(CloudTest, ASpawnerWithoutItsAreaOrSpritesDoesNothing) {
    auto& o = engine::GameObject::create("NoRect");
    auto& s = o.addComponent<CloudSpawner>();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[CloudSpawner] Falta rectrnsform"));
    EXPECT_FALSE(s.enabled());

    CloudSpawner& bare = spawner(0);
    // Cleared after activation but before the first frame, so the spawner has its area but nothing
    // to draw.
    bare.cloudSprites.clear();
    stepSeconds(10);
    EXPECT_EQ(bare._activeClouds, 0);
    EXPECT_TRUE(clouds(bare).empty());
}

class OscillatorTest : public testing_support::EngineTest {};

TEST_F(OscillatorTest, AUiElementBobsWithinItsHeightAndKeepsItsRotation) {
    engine::RectTransform& r = rectangle("Boat", {100, 100});
    r.setAnchoredPosition({40, 10});
    r.transform().setLocalEulerAngles({0, 0, 12});
    r.gameObject().addComponent<OsciladorMenu>();
    float low = 1e9f, high = -1e9f;
    // One wave lasts 2 * pi / 0.8, about 7.9 s, so 8 s of frames reach both the lowest and the
    // highest point.
    for (int f = 0; f < 60 * 8; ++f) {
        stepFrames(1);
        const glm::vec2 p = r.anchoredPosition();
        ASSERT_FLOAT_EQ(p.x, 40);
        // The frame's callbacks saw the time at the frame's start.
        ASSERT_NEAR(p.y, 10 + 15 * std::sin((engine::Time::time()) * 0.8f), 0.3f);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(low, 10 - 15, 0.1f);
    EXPECT_NEAR(high, 10 + 15, 0.1f);
    EXPECT_NEAR(r.transform().localEulerAngles().z, 12, 1e-3f);
}

TEST_F(OscillatorTest, RockingForcesTheOtherAxesToZeroAndStaysInItsRange) {
    auto& o = engine::GameObject::create("Prop");
    o.transform().setLocalPosition({1, 2, 3});
    o.transform().setLocalEulerAngles({20, 30, 0});
    auto& osc = o.addComponent<OsciladorMenu>();
    osc.usarRotacion = true;
    osc.usarHeave = false;
    float lowZ = 1e9f, highZ = -1e9f;
    for (int f = 0; f < 60 * 30; ++f) {
        stepFrames(1);
        glm::vec3 e = o.transform().localEulerAngles();
        // Angles may be reported from 0 to 360; 355 becomes -5, so the extremes can be compared
        // around zero.
        if (e.z > 180) e.z -= 360;
        ASSERT_NEAR(e.x, 0, 1e-3f);
        ASSERT_NEAR(e.y, 0, 1e-3f);
        lowZ = std::min(lowZ, e.z);
        highZ = std::max(highZ, e.z);
    }
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 2, 3));  // no heave: the place is never written
    // The two waves have amplitudes 4.5 and 1.8, so their sum can never pass 6.3 either way.
    EXPECT_GE(lowZ, -(4.5f + 1.8f) - 1e-3f);
    EXPECT_LE(highZ, 4.5f + 1.8f + 1e-3f);
    EXPECT_LT(lowZ, -4.5f);  // both waves add up at times
    EXPECT_GT(highZ, 4.5f);
}

class FlickerTest : public testing_support::EngineTest {
protected:
    // Min, max and mean intensity over `seconds`.
    std::array<float, 3> watch(engine::Light& l, double seconds) {
        float lo = 1e9f, hi = -1e9f;
        double sum = 0;
        // Ten seconds give 600 samples. The duration must cover at least one frame, or the mean
        // would divide by zero.
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames; ++f) {
            stepFrames(1);
            lo = std::min(lo, l.intensity);
            hi = std::max(hi, l.intensity);
            sum += l.intensity;
        }
        return {lo, hi, static_cast<float>(sum / frames)};
    }
};

TEST_F(FlickerTest, TheLightFlickersAroundItsOwnOrTheGivenIntensity) {
    struct Case {
        float lightIntensity;
        float base;  // the component's setting
        float around;
    };
    // A setting of 2 gives way to the light's own intensity, so the first case flickers around 3.
    // Any other setting wins, as 1.5 does over a light of 3.
    const Case cases[] = {{3, 2, 3}, {3, 1.5f, 1.5f}, {2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        auto& o = engine::GameObject::create("Lamp");
        auto& light = o.addComponent<engine::Light>();
        light.intensity = c.lightIntensity;
        auto& flicker = o.addComponent<luzflorelectrica>();
        // Set before any frame runs; after watching, this same field must hold the intensity
        // actually used.
        flicker.baseIntensity = c.base;
        const auto [lo, hi, mean] = watch(light, 10);
        EXPECT_FLOAT_EQ(flicker.baseIntensity, c.around);
        EXPECT_GE(flicker.randomOffset, 0);
        EXPECT_LE(flicker.randomOffset, 100);
        EXPECT_GE(lo, c.around - 0.8f);
        EXPECT_LE(hi, c.around + 0.8f);
        EXPECT_GT(hi - lo, 0.4f);  // it does flicker
        EXPECT_NEAR(mean, c.around, 0.25f);
        engine::destroy(o);
        stepFrames(1);
    }
}

// With no light to copy from, the setting keeps its default of 2.
TEST_F(FlickerTest, WithoutALightItStaysIdle) {
    auto& f = engine::GameObject::create("NoLamp").addComponent<luzflorelectrica>();
    stepSeconds(1);
    EXPECT_FALSE(f.luz);
    EXPECT_FLOAT_EQ(f.baseIntensity, 2);
}

}  // namespace
