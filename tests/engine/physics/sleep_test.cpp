// Resting bodies fall asleep, wake on each cause, and report the same contacts and triggers meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Log = std::vector<std::string>;

// Builds one scene for the tests below: a ball above a floor, with a trigger zone between them.
// The event log is filled while frames run and read back as plain strings, so the tests can
// compare what happened before and during sleep.
class SleepTest : public testing_support::EngineTest {
protected:
    SleepTest() { setFrameTime(0.02); }  // one fixed step per frame

    std::shared_ptr<Log> events = std::make_shared<Log>();
    GameObject* floor = nullptr;

    // A ball dropped onto a floor through a trigger zone that covers the floor's top.
    RigidBody& restingBall() {
        // The floor's top is at -0.5 + 0.5 = 0, so a ball of radius 0.25 comes to rest with its
        // centre at y = 0.25. The zone spans y 0 to 1 and therefore still holds the ball at rest.
        floor = &box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        box("Zone", {0, 0.5f, 0}, {4, 1, 4}, 0, true);
        GameObject& ball = sphere("Ball", {0, 1, 0}, 0.25f);
        record(ball, events);
        return ball.addComponent<RigidBody>();
    }
};

TEST_F(SleepTest, ARestingBodyFallsAsleepAndKeepsItsContactsAndTriggers) {
    RigidBody& rb = restingBall();
    int stepsAwake = 0;
    // The cap of 200 turns a body that never sleeps into a failed assertion instead of an endless
    // loop.
    while (!rb.isSleeping() && stepsAwake < 200) {
        stepFrames(1);
        ++stepsAwake;
    }
    ASSERT_TRUE(rb.isSleeping());
    // With gravity at 9.81 the ball falls 0.75 in about 0.39 s, or 20 steps, before the still
    // steps can begin.
    EXPECT_GT(stepsAwake, 25) << "it had to fall and then stay still for 25 steps";
    EXPECT_EQ(rb.velocity, glm::vec3(0.0f));
    const float y = rb.position().y;
    EXPECT_NEAR(y, 0.25f, 0.01f);
    stepFrames(100);
    EXPECT_TRUE(rb.isSleeping());
    // Compared exactly, since a sleeping body must not drift even by a rounding error.
    EXPECT_EQ(rb.position().y, y);
    // No exit and enter across falling asleep or while asleep: each pair entered once and stays.
    auto with = [&](const std::string& other) {
        // Keeps the ball's entries that end in the given name, then folds repeated ones, so a
        // second enter or an exit would show up as an extra entry.
        Log out;
        for (const std::string& e : only(*events, "Ball"))
            if (e.ends_with(" " + other)) out.push_back(e);
        return collapsed(out);
    };
    EXPECT_EQ(with("Zone"), (Log{"Ball trigger-enter Zone", "Ball trigger-stay Zone"}));
    EXPECT_EQ(with("Floor"), (Log{"Ball collision-enter Floor", "Ball collision-stay Floor"}));
    events->clear();
    stepFrames(3);
    // Two pairs, zone and floor, over three steps give 2 * 3 = 6.
    EXPECT_EQ(events->size(), 6u) << "one stay per pair per step";
}

TEST_F(SleepTest, SleepingCanBeTurnedOff) {
    Physics::setBodiesSleep(false);
    RigidBody& rb = restingBall();
    // Within this many steps the ball of the previous test is asleep, so staying awake here is due
    // to the setting.
    stepFrames(200);
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_NEAR(rb.position().y, 0.25f, 0.01f);
}

// The cases share one engine, so each pass builds its own scene, lets the ball sleep, applies one
// cause and clears up again.
TEST_F(SleepTest, WakesOnEachCause) {
    struct Case {
        const char* cause;
        std::function<void(RigidBody&, GameObject&)> act;
        // False where the ball wakes but stays on the floor, as after a plain wakeUp or a push
        // from above.
        bool moves;  // whether it then leaves its resting place
    };
    const Case cases[] = {
        {"a force",
         [](RigidBody& rb, GameObject&) {
             // Over one step of 0.02 s this amounts to 50 * 0.02 = 1, the size of the impulse in
             // the next case.
             rb.addForce({0, 0, 50});
         },
         true},
        {"an impulse",
         [](RigidBody& rb, GameObject&) {
             rb.addForce({0, 0, 1}, ForceMode::Impulse);
         },
         true},
        {"a velocity",
         [](RigidBody& rb, GameObject&) {
             rb.velocity = {2, 0, 0};
         },
         true},
        {"a move target",
         [](RigidBody& rb, GameObject&) {
             rb.movePosition({1, 0.25f, 0});
         },
         true},
        {"a moved transform",
         [](RigidBody& rb, GameObject&) {
             rb.transform().setPosition({0, 2, 0});
         },
         true},
        {"a moved neighbour",
         [](RigidBody&, GameObject& f) {
             // Drops the floor's top from 0 to -2, which leaves the ball without support.
             f.transform().setPosition({0, -2.5f, 0});
         },
         true},
        {"a gone neighbour", [](RigidBody&, GameObject& f) { destroy(f); }, true},
        {"something new touching it",
         [](RigidBody&, GameObject&) {
             // Its underside starts at 0.55, just above the sleeping ball's top at 0.5. At 5 units
             // per second it covers 0.1 in a step, so it arrives within the two steps run below.
             GameObject& drop = sphere("Drop", {0, 0.8f, 0}, 0.25f);
             drop.addComponent<RigidBody>().velocity = {0, -5, 0};
         },
         false},
        {"a change of gravity",
         [](RigidBody&, GameObject&) {
             Physics::setGravity({3, -9.81f, 0});
         },
         true},
        {"wakeUp", [](RigidBody& rb, GameObject&) { rb.wakeUp(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // Undoes the gravity case, which would otherwise tilt the scene of the case after it.
        Physics::setGravity({0, -9.81f, 0});
        RigidBody& rb = restingBall();
        stepFrames(120);
        ASSERT_TRUE(rb.isSleeping());
        const glm::vec3 rest = rb.position();
        c.act(rb, *floor);
        // Far fewer than the 25 still steps needed for sleep, so a body that woke without moving
        // is still awake when checked.
        stepFrames(2);
        EXPECT_FALSE(rb.isSleeping());
        stepFrames(5);
        if (c.moves) {
            EXPECT_GT(glm::length(rb.position() - rest), 0.01f);
        }
        // Destruction takes effect with the next frame, hence the step before the next scene is
        // built. The floor pointer is stale from then until restingBall() sets it again.
        for (Collider* col : findAll<Collider>()) destroy(col->gameObject());
        stepFrames(1);
    }
}

TEST_F(SleepTest, ABodyPutOntoASleeperRestsThereAndBothSleep) {
    RigidBody& below = restingBall();
    stepFrames(120);
    ASSERT_TRUE(below.isSleeping());
    // Placed straight above the sleeper, so the contact pushes along y and the ball does not roll
    // off. Its resting height is 0.25 for the lower centre plus two radii: 0.25 + 0.25 + 0.25 =
    // 0.75.
    GameObject& top = sphere("Top", {0, 1.2f, 0}, 0.25f);
    RigidBody& above = top.addComponent<RigidBody>();
    stepFrames(200);
    EXPECT_NEAR(above.position().y, 0.75f, 0.02f) << "rests on the lower ball";
    EXPECT_NEAR(below.position().y, 0.25f, 0.02f);
    EXPECT_TRUE(above.isSleeping());
    EXPECT_TRUE(below.isSleeping());
}

}  // namespace
