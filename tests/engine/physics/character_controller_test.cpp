// The mover component on real colliders: steps, slopes, walls, triggers, and staying out of geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Keeps entries such as "Player trigger-enter KillZone" in their order and drops collision
// entries, which the player also logs by standing on the floor.
std::vector<std::string> triggers(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const auto& s : log)
        if (s.find(" trigger-") != std::string::npos) out.push_back(s);
    return out;
}

class CharacterControllerTest : public testing_support::EngineTest {
protected:
    // One metre thick and centred at y = -0.5, so its top is at y = 0 and heights in the tests can
    // be read directly as metres above the floor.
    void SetUp() override { box("Floor", {0, -0.5f, 0}, {60, 1, 60}, LayerMask::kGround); }

    // A player standing at `feet` (centre one metre up), settled onto the floor.
    CharacterController& player(const glm::vec3& feet = {0, 0, 0}) {
        GameObject& o = GameObject::create("Player");
        o.layer = LayerMask::kPlayer;
        // Starts 0.3 m up and then asks for ten moves of 0.1 m down, 1 m in all, so the floor and
        // not the end of the moves stops it.
        o.transform().setPosition(feet + glm::vec3(0, 0.3f, 0));
        auto& cc = o.addComponent<CharacterController>();
        // Puts the capsule's centre 1 m above the transform, so the transform sits at the feet;
        // feetY() depends on that.
        cc.setCenter({0, 1, 0});
        for (int i = 0; i < 10; ++i) cc.move({0, -0.1f, 0});
        return cc;
    }
    // Walks with a little gravity each frame.
    void walk(CharacterController& cc, const glm::vec3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The small pull down keeps the player pressed to the floor, and the frame run after
            // each move lets triggers and collisions be reported along the way.
            cc.move(perFrame + glm::vec3(0, -0.05f, 0));
            stepFrames(1);
        }
    }
    static float feetY(const CharacterController& cc) { return cc.transform().position().y; }
    // Whether the capsule overlaps any solid collider other than itself.
    static bool inside(const CharacterController& cc) {
        // Rebuilds the capsule from its centre: segment ends 0.5 m above and below with a radius
        // of 0.5 m, 2 m tall in all. One millimetre comes off the radius so that mere touching is
        // no overlap, and the player layer is masked out so that the capsule's own collider is not
        // found.
        const glm::vec3 c = cc.transform().position() + cc.center();
        return !Physics::overlapCapsule(c - glm::vec3(0, 0.5f, 0), c + glm::vec3(0, 0.5f, 0), 0.5f - 1e-3f,
                                        ~(1 << LayerMask::kPlayer), QueryTriggerInteraction::Ignore)
                    .empty();
    }
};

TEST_F(CharacterControllerTest, SettlesGroundedAndReportsItsVelocity) {
    CharacterController& cc = player();
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_GE(feetY(cc), 0.0f);
    EXPECT_LE(feetY(cc), cc.skinWidth + 2e-3f);
    stepFrames(1);  // the velocity divides by the frame time
    const CollisionFlags f = cc.move({0.05f, -0.01f, 0});
    EXPECT_EQ(f, CollisionFlags::Below);
    EXPECT_NEAR(cc.velocity().x, 0.05f / float(kFrame), 0.05f);
    cc.setEnabled(false);
    EXPECT_EQ(cc.move({1, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(cc.transform().position().x, 0.05f, 1e-3f) << "a disabled controller does not move";
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAtAnAngle) {
    box("Wall", {0, 1, 3}, {10, 2, 0.2f}, 0, false, aboutY(30));
    CharacterController& cc = player();
    bool sides = false;
    // Contact comes after about 2.2 m, or 22 moves. Each of the other 98 gains 0.1 * sin 30 * cos
    // 30 = 0.043 m toward -X, about 4.2 m in all, so the bound of 3 m below leaves some slack.
    for (int i = 0; i < 120; ++i) {
        const CollisionFlags f = cc.move({0, -0.05f, 0.1f});
        sides = sides || hasFlag(f, CollisionFlags::Sides);
        ASSERT_FALSE(inside(cc)) << "frame " << i;
    }
    EXPECT_TRUE(sides);
    // The wall turned 30 degrees: walking into it carries the player along it toward -X.
    EXPECT_LT(cc.transform().position().x, -3.0f);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsSlopesOnlyWithinTheLimit) {
    struct Case {
        float slope, limit;
        bool climbs;
    };
    for (const Case c : {Case{45, 40, false}, Case{45, 50, true}, Case{25, 40, true}}) {
        SCOPED_TRACE(std::to_string(c.slope) + " with limit " + std::to_string(c.limit));
        // A slab turned about X; its top face rises along +Z from about z = 2.
        GameObject& ramp = box("Ramp", {0, 0, 2 + 5 * std::cos(glm::radians(c.slope))}, {6, 0.5f, 10}, 0,
                               false, aboutX(-c.slope));
        // Lifts the slab so that its low end meets the floor: at 45 degrees by 5 * 0.707 - 0.25 =
        // 3.29 m, which leaves the start of the top face just below y = 0, without a ledge to step
        // over.
        ramp.transform().translate({0, 5 * std::sin(glm::radians(c.slope)) - 0.25f, 0}, true);
        CharacterController& cc = player();
        cc.slopeLimit = c.limit;
        float highest = 0;
        for (int i = 0; i < 150; ++i) {
            cc.move({0, -0.05f, 0.06f});
            // The peak is kept instead of the final height, so climbing too steep a slope and
            // sliding back down would still be caught.
            highest = std::max(highest, feetY(cc));
            ASSERT_FALSE(inside(cc));
        }
        if (c.climbs)
            EXPECT_GT(highest, 1.5f);
        else
            EXPECT_LT(highest, 0.1f) << "reached " << highest;
        destroy(ramp);
        destroy(cc.gameObject());
        stepFrames(1);
    }
}

TEST_F(CharacterControllerTest, StepsOntoLedgesUpToTheStepOffset) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.28f, true}, Case{0.45f, false}}) {
        SCOPED_TRACE(c.height);
        GameObject& step = box("Step", {0, c.height / 2, 4}, {4, c.height, 4});  // front face at z = 2
        CharacterController& cc = player();
        cc.stepOffset = 0.3f;
        // 60 frames of 0.08 m make 4.8 m, which ends on top of the step between z = 2 and z = 6,
        // where the height can be read.
        walk(cc, {0, 0, 0.08f}, 60);
        ASSERT_FALSE(inside(cc));
        if (c.climbs) {
            EXPECT_NEAR(feetY(cc), c.height, cc.skinWidth + 2e-3f);
            EXPECT_GT(cc.transform().position().z, 3.0f);
        } else {
            EXPECT_LT(feetY(cc), 0.1f);
            EXPECT_LT(cc.transform().position().z, 2 - 0.5f + 1e-3f);
        }
        destroy(step);
        destroy(cc.gameObject());
        stepFrames(1);
    }
}

TEST_F(CharacterControllerTest, NeverTunnelsOrEndsInsideGeometry) {
    box("Thin", {0, 1, 5}, {4, 2, 0.02f});
    CharacterController& cc = player();
    // One move of 100 m against a wall 2 cm thick: checking just the end point would miss it.
    cc.move({0, 0, 100});
    EXPECT_LT(cc.transform().position().z, 5 - 0.5f);
    EXPECT_FALSE(inside(cc));
    EXPECT_TRUE(hasFlag(cc.collisionFlags(), CollisionFlags::Sides));

    // Something dropped onto the player: the next move takes it out.
    GameObject& crate = box("Crate", cc.transform().position() + glm::vec3(0.6f, 1, 0), {1, 1, 1});
    // The crate reaches from 0.1 m to 1.1 m beside the player's centre and the capsule's radius is
    // 0.5 m, so they overlap by 0.4 m. This is confirmed first, or the check after the move would
    // prove nothing.
    ASSERT_TRUE(inside(cc));
    cc.move({0, -0.01f, 0});
    EXPECT_FALSE(inside(cc));
    (void)crate;

    // Jumping into a low ceiling.
    box("Ceiling", {-10, 2.6f, 0}, {4, 0.2f, 4});
    CharacterController& other = player({-10, 0, 0});
    EXPECT_TRUE(hasFlag(other.move({0, 1, 0}), CollisionFlags::Above));
    EXPECT_FALSE(inside(other));
}

TEST_F(CharacterControllerTest, WalksThroughLayersItIgnores) {
    box("Glass", {0, 1, 2}, {4, 2, 0.2f}, LayerMask::kStructure);
    CharacterController& cc = player();
    Physics::ignoreLayerCollision(LayerMask::kPlayer, LayerMask::kStructure);
    walk(cc, {0, 0, 0.1f}, 40);
    EXPECT_GT(cc.transform().position().z, 3.5f);
    Physics::ignoreLayerCollision(LayerMask::kPlayer, LayerMask::kStructure, false);
    walk(cc, {0, 0, -0.1f}, 40);
    // 40 moves back would reach z = 0 again; the pane's far face at z = 2.1 plus the radius of 0.5
    // m stops the centre at 2.6.
    EXPECT_GT(cc.transform().position().z, 2.1f + 0.5f - 1e-3f) << "blocked again from the other side";
}

TEST_F(CharacterControllerTest, ReportsTriggersItWalksIntoAndThrough) {
    auto events = std::make_shared<std::vector<std::string>>();
    GameObject& zone = box("KillZone", {0, 1, 4}, {4, 2, 2}, 0, true);
    record(zone, events);
    GameObject& gate = box("Gate", {0, 1, 10}, {4, 4, 0.05f}, 0, true);
    record(gate, events);
    CharacterController& cc = player();
    record(cc.gameObject(), events);
    walk(cc, {0, 0, 0.1f}, 40);  // into the zone, to z = 4
    EXPECT_EQ(collapsed(triggers(only(*events, "Player"))),
              (std::vector<std::string>{"Player trigger-enter KillZone", "Player trigger-stay KillZone"}));
    walk(cc, {0, 0, 0.1f}, 40);
    EXPECT_EQ(collapsed(only(*events, "KillZone")),
              (std::vector<std::string>{"KillZone trigger-enter Player", "KillZone trigger-stay Player",
                                        "KillZone trigger-exit Player"}));
    // One long stride crosses the thin gate between two fixed steps.
    events->clear();
    // From z = 8 to 14 the capsule overlaps the gate at z = 10 neither before nor after the move,
    // so enter and exit have to come from the path between.
    cc.move({0, 0, 6});
    stepFrames(3);
    EXPECT_EQ(only(*events, "Gate"),
              (std::vector<std::string>{"Gate trigger-enter Player", "Gate trigger-exit Player"}));
    EXPECT_GT(cc.transform().position().z, 12.0f) << "triggers never block the mover";
}

TEST_F(CharacterControllerTest, ReportsCollisionsWithWhatItTouches) {
    auto events = std::make_shared<std::vector<std::string>>();
    GameObject& wall = box("Wall", {0, 1, 2}, {4, 2, 0.5f});
    record(wall, events);
    CharacterController& cc = player();
    record(cc.gameObject(), events);
    walk(cc, {0, 0, 0.1f}, 30);
    const auto mine = collapsed(only(*events, "Player"));
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.front(), "Player collision-enter Floor");
    EXPECT_NE(std::find(mine.begin(), mine.end(), "Player collision-enter Wall"), mine.end());
    EXPECT_EQ(collapsed(only(*events, "Wall")),
              (std::vector<std::string>{"Wall collision-enter Player", "Wall collision-stay Player"}));
    cc.gameObject().layer = LayerMask::kPlayer;
    events->clear();
    walk(cc, {0, 0, -0.1f}, 10);
    EXPECT_EQ(collapsed(only(*events, "Wall")), (std::vector<std::string>{"Wall collision-exit Player"}));
}

TEST_F(CharacterControllerTest, VelocityIsTheMoveOverTheTimeStepItWasGiven) {
    CharacterController& cc = player();
    struct Case {
        float dt;
        float expectedZ;  // velocity along +Z for a 0.1 m step
    };
    // 0.1 m over 0.5 s is 0.2 m/s and over 0.02 s is 5 m/s. A step of zero must give zero
    // velocity, not a division by zero.
    for (const Case c : {Case{0.5f, 0.2f}, Case{0.02f, 5.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.dt);
        cc.move({0, 0, 0.1f}, c.dt);
        EXPECT_NEAR(cc.velocity().z, c.expectedZ, 1e-3f);
    }
    // Without a step given, the frame time is the step.
    stepFrames(1);
    ASSERT_GT(Time::deltaTime(), 0.0f);
    cc.move({0, 0, 0.1f});
    EXPECT_NEAR(cc.velocity().z, 0.1f / Time::deltaTime(), 1e-2f);
    // The defaults come from the solver's settings.
    EXPECT_EQ(cc.moverSettings().skinWidth, kMoverDefaults.skinWidth);
    EXPECT_EQ(cc.moverSettings().slopeLimit, kMoverDefaults.slopeLimit);
    EXPECT_EQ(cc.moverSettings().stepOffset, kMoverDefaults.stepOffset);
}

}  // namespace
