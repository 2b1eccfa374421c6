/*
 * Runs rigid bodies through fixed steps and checks where they end up, how fast they move and which
 * contact events they record. Each test builds its own small scene, sets velocities or forces,
 * steps the engine and compares the outcome with hand-worked motion. The tests also send queries
 * at bodies that are moving, stopped, asleep or moved by hand, because physics must report them
 * where their transforms are. Frame time matches the fixed step, so a count of frames is also a
 * count of steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/rotation.h"
#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class RigidBodyTest : public testing_support::EngineTest {
protected:
    // The motion figures below rest on this step of 0.02 s: stepSeconds(1) is 50 steps, and a body
    // at 30 m/s moves 0.6 per step.
    RigidBodyTest() { setFrameTime(0.02); }  // one fixed step per frame
};

// At 400 m/s a body covers 8 m in one step, 160 times the wall's thickness of 0.05, so checking
// for overlap only at the end of each step would miss the wall altogether.
TEST_F(RigidBodyTest, FastBodiesNeverPassThroughAThinWall) {
    struct Case {
        const char* shape;
        float speed;
    };
    const Case cases[] = {{"sphere", 20}, {"sphere", 100},  {"sphere", 400},
                          {"box", 100},   {"capsule", 100}, {"box", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " at " + std::to_string(int(c.speed)));
        auto events = std::make_shared<std::vector<std::string>>();
        GameObject& wall = box("Wall", {0, 0, 5}, {4, 4, 0.05f});  // near face at 4.975
        GameObject& shot = GameObject::create("Shot");
        // Differs per shape because the capsule points along Z: half its height of 0.6 is 0.3,
        // against 0.1 for the sphere and the box.
        float front = 0;  // from the centre to the leading surface
        if (std::string(c.shape) == "sphere") {
            shot.addComponent<SphereCollider>().setRadius(0.1f);
            front = 0.1f;
        } else if (std::string(c.shape) == "box") {
            shot.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
            front = 0.1f;
        } else {
            auto& cap = shot.addComponent<CapsuleCollider>();
            cap.setRadius(0.1f);
            cap.setHeight(0.6f);
            cap.setDirection(Axis::Z);
            front = 0.3f;
        }
        auto& rb = shot.addComponent<RigidBody>();
        rb.useGravity = false;
        rb.velocity = {0, 0, c.speed};
        record(shot, events);
        for (int i = 0; i < 50; ++i) {
            stepFrames(1);
            // Checked after every step, not just at the end, so a body that went through and was
            // pushed back would still fail.
            ASSERT_LE(shot.transform().position().z + front, 4.975f + 1e-3f) << "frame " << i;
        }
        // Together with the check in the loop this pins the front to within about a centimetre of
        // the wall, so stopping far too early fails as well.
        EXPECT_GT(shot.transform().position().z + front, 4.975f - 0.01f) << "stopped at the wall";
        EXPECT_NEAR(rb.velocity.z, 0, 1e-4f) << "no velocity left into the wall";
        // The many stay events of a resting contact are expected as a single entry. With no exit
        // in the list, the body may not bounce off and touch again.
        EXPECT_EQ(collapsed(*events),
                  (std::vector<std::string>{"Shot collision-enter Wall", "Shot collision-stay Wall"}));
        // Both objects go before the next case builds its own, or a leftover wall would stop the
        // next shot and add to its events.
        destroy(wall);
        destroy(shot);
        stepFrames(1);
    }
}

// The floor's top is at y 0, so a ball of radius 0.5 should come to rest with its centre at 0.5.
TEST_F(RigidBodyTest, FallsRestsAndSlidesAlongTheFloor) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& ball = sphere("Ball", {0, 3, 0}, 0.5f);
    auto& rb = ball.addComponent<RigidBody>();
    stepSeconds(0.3);
    EXPECT_LT(rb.velocity.y, -2.0f) << "gravity pulls";
    stepSeconds(1.7);
    const float y = ball.transform().position().y;
    // The lower limit is the tighter one: the ball may hover by up to 0.01 but sink by no more
    // than 0.001.
    EXPECT_GE(y, 0.5f - 1e-3f);
    EXPECT_LE(y, 0.5f + 0.01f);
    EXPECT_GT(rb.velocity.y, -0.25f) << "the floor takes the fall out of it";
    // Replaces the whole velocity, so the slide starts with no vertical part. At 3 m/s for 1 s it
    // should cover 3 m, which leaves no room for noticeable friction.
    rb.velocity = {3, 0, 0};
    stepSeconds(1);
    EXPECT_NEAR(ball.transform().position().x, 3, 0.1f) << "sliding keeps the tangential velocity";
    EXPECT_NEAR(ball.transform().position().y, y, 0.01f);
}

TEST_F(RigidBodyTest, ForceModesChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        // For 4 on a mass of 2, Force gives 4 / 2 * 0.02 = 0.04 and Acceleration leaves out the
        // mass, giving 0.08. Impulse leaves out the time, giving 2, and VelocityChange leaves out
        // both, giving 4.
        float expected;  // m/s after one fixed step, for (4, 0, 0) on 2 kg
    };
    for (const Case c : {Case{ForceMode::Force, 4 / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 4 * 0.02f},
                         Case{ForceMode::Impulse, 4 / 2.0f}, Case{ForceMode::VelocityChange, 4}}) {
        SCOPED_TRACE(int(c.mode));
        GameObject& o = sphere("B", {0, 0, 0}, 0.5f);
        auto& rb = o.addComponent<RigidBody>();
        rb.useGravity = false;
        rb.mass = 2;
        rb.addForce({4, 0, 0}, c.mode);
        stepFrames(1);
        EXPECT_NEAR(rb.velocity.x, c.expected, 1e-5f);
        // The position moves by the new velocity, so the force already counts in the step that
        // applies it: the impulse case moves 2 * 0.02 = 0.04.
        EXPECT_NEAR(o.transform().position().x, c.expected * 0.02f, 1e-5f);
        stepFrames(1);
        // The second step must add nothing. A force that was not cleared would double the
        // velocity.
        EXPECT_NEAR(rb.velocity.x, c.expected, 1e-5f) << "a force lasts one step";
        destroy(o);
        stepFrames(1);
    }
}

TEST_F(RigidBodyTest, KinematicBodiesFollowTheirTransformAndMovePosition) {
    GameObject& o = sphere("K", {0, 0, 0}, 0.5f);
    auto& rb = o.addComponent<RigidBody>();
    rb.isKinematic = true;
    stepSeconds(1);
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 0)) << "no gravity on a kinematic body";
    // Only a request: the transform keeps its old value until the fixed step carries the move out.
    rb.movePosition({0, 0, 1});
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 0)) << "applied at the next fixed step";
    stepFrames(1);
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 1));
    // The speed comes from the move itself, 1 m in 0.02 s or 50 m/s, although nothing set a
    // velocity.
    EXPECT_NEAR(rb.pointVelocity().z, 1 / 0.02f, 1e-2f);

    // A dynamic body moved by hand is found there at once and falls on from there.
    GameObject& d = sphere("D", {0, 0, 0}, 0.5f);
    auto& drb = d.addComponent<RigidBody>();
    drb.useGravity = false;
    d.transform().setPosition({5, 0, 0});
    RaycastHit hit;
    // No step has run since the move, so the query itself has to pick up the new transform.
    ASSERT_TRUE(Physics::raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &d);
    EXPECT_EQ(hit.rigidbody(), &drb);
    drb.velocity = {0, -1, 0};
    stepFrames(1);
    EXPECT_NEAR(d.transform().position().x, 5, 1e-6f);
    // One step at -1 m/s from the new place. A body still holding its old pose would jump back to
    // x 0.
    EXPECT_NEAR(d.transform().position().y, -0.02f, 1e-6f);
}

// The world keeps a moving body's bounds stretched ahead of it and a sleeper's among the still
// colliders: every query kind must find the body where it is, and only there, through all of it.
TEST_F(RigidBodyTest, QueriesFindABodyWhereItIsThroughRunsStopsAndSleep) {
    GameObject& o = sphere("Ball", {0, 0, 0}, 0.25f);
    auto& rb = o.addComponent<RigidBody>();
    rb.useGravity = false;
    const glm::vec3 up(0, 1, 0);
    // Whether an overlap, a short sphere cast and a long ray all meet the ball at `p`; they must agree.
    auto foundAt = [&](const glm::vec3& p) {
        RaycastHit hit;
        const bool overlap = Physics::checkSphere(p, 0.1f);
        // Starts a full unit below the point, beyond the 0.35 that the two radii add up to,
        // because a cast ignores whatever it overlaps at the start.
        const bool cast = Physics::sphereCast(p - up, 0.1f, up, hit, 1.5f) && hit.gameObject() == &o;
        // The long ray starts 10 above the point and runs to 10 below it, so it crosses far more
        // of the world than the other two queries.
        const bool ray = Physics::raycast(p + up * 10.0f, -up, hit, 20) && hit.gameObject() == &o;
        EXPECT_EQ(overlap, cast) << "at x " << p.x;
        EXPECT_EQ(overlap, ray) << "at x " << p.x;
        return overlap;
    };
    struct Phase {
        const char* what;
        glm::vec3 velocity;
        int steps;
    };
    // At 0.6 per step the ball runs to x 3.0, comes back by 1.2 to 1.8 and stays there. The 40
    // still steps give it time to fall asleep.
    const Phase phases[] = {
        {"a fast run", {30, 0, 0}, 5}, {"turned back", {-30, 0, 0}, 2}, {"stopped", {0, 0, 0}, 40}};
    glm::vec3 at(0.0f);
    for (const Phase& phase : phases) {
        rb.velocity = phase.velocity;
        stepFrames(phase.steps);
        at = o.transform().position();
        EXPECT_TRUE(foundAt(at)) << phase.what;
        // The offset is one step of the fast run and more than the reach of 0.35, so a hit here
        // would come from the stretched bounds and not from the ball.
        EXPECT_FALSE(foundAt(at + glm::vec3(0.6f, 0, 0))) << phase.what << ": nothing ahead of it";
        EXPECT_FALSE(foundAt(at - glm::vec3(0.6f, 0, 0))) << phase.what << ": nothing behind it";
    }
    EXPECT_NEAR(at.x, 1.8f, 1e-4f);
    ASSERT_TRUE(rb.isSleeping());
    // Moving the transform has to update the stored place of a body that no step is moving any
    // more.
    o.transform().setPosition({0, 0, 5});
    EXPECT_TRUE(foundAt({0, 0, 5})) << "a sleeper moved by hand is found where it went";
    EXPECT_FALSE(foundAt(at)) << "and no longer where it slept";
}

// The three bodies are 5 apart along Z, so none of them touches another while they share the
// world.
TEST_F(RigidBodyTest, DragConstraintsAndSpin) {
    GameObject& o = sphere("B", {0, 10, 0}, 0.5f);
    auto& rb = o.addComponent<RigidBody>();
    rb.drag = 2;
    rb.useGravity = false;
    rb.velocity = {10, 0, 0};
    stepSeconds(1);
    // Continuous drag of 2 leaves 10 * exp(-2), about 1.35, after one second. The limits are wide
    // enough to accept a stepwise formula as well, such as 10 * 0.96^50, about 1.30.
    EXPECT_LT(rb.velocity.x, 2.0f) << "drag slows it";
    EXPECT_GT(rb.velocity.x, 0.5f);

    GameObject& f = sphere("F", {0, 10, 5}, 0.5f);
    auto& frb = f.addComponent<RigidBody>();
    // Gravity stays on for this body and it is given a spin, so each constraint has something to
    // hold back, while X stays free to move.
    frb.constraints = RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation;
    frb.velocity = {1, 0, 0};
    frb.angularVelocity = {0, 3, 0};
    stepSeconds(1);
    EXPECT_NEAR(f.transform().position().y, 10, 1e-6f) << "gravity cannot move a frozen axis";
    EXPECT_NEAR(f.transform().position().x, 1, 1e-3f);
    EXPECT_NEAR(angleBetween(f.transform().rotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3f);

    GameObject& s = sphere("S", {0, 10, 10}, 0.5f);
    auto& srb = s.addComponent<RigidBody>();
    srb.useGravity = false;
    // Angular drag would slow the spin and leave the turn short of 90 degrees.
    srb.angularDrag = 0;
    srb.angularVelocity = {0, glm::pi<float>() / 2, 0};
    stepSeconds(1);
    EXPECT_NEAR(angleBetween(s.transform().rotation(), glm::quat(1, 0, 0, 0)), 90, 1.5f);
    // The angle alone would be the same for a turn the other way; the forward vector settles the
    // direction.
    EXPECT_GT(s.transform().forward().x, 0.99f) << "a positive turn about +Y takes +Z toward +X";
}

// Both objects record into the same list, so an event on either side of the pair would show up.
TEST_F(RigidBodyTest, IgnoredLayersNeitherBlockNorTouch) {
    auto events = std::make_shared<std::vector<std::string>>();
    GameObject& shooter = box("Shooter", {0, 0, 2}, {2, 2, 0.2f}, LayerMask::kPlayer);
    record(shooter, events);
    GameObject& shot = sphere("Shot", {0, 0, 0}, 0.1f, LayerMask::kBullet);
    auto& rb = shot.addComponent<RigidBody>();
    rb.useGravity = false;
    rb.velocity = {0, 0, 50};
    record(shot, events);
    Physics::ignoreLayerCollision(LayerMask::kBullet, LayerMask::kPlayer);
    stepFrames(5);
    // Five steps at 50 m/s make 5 m, well past the box, which ends at z 2.1.
    EXPECT_GT(shot.transform().position().z, 4.0f) << "passed through the shooter";
    EXPECT_TRUE(events->empty());
    // Queries do not use the matrix: a ray still sees the shooter.
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 3));
}

// The centre itself starts inside the box. The face at x 1 is the nearest, 0.2 away, so the way
// out is along +X until the centre is one radius beyond it, at 1.5.
TEST_F(RigidBodyTest, ABodyStartingInsideAWallIsPushedOut) {
    box("Wall", {0, 0, 0}, {2, 2, 2});
    GameObject& o = sphere("B", {0.8f, 0, 0}, 0.5f);
    auto& rb = o.addComponent<RigidBody>();
    rb.useGravity = false;
    stepFrames(3);
    EXPECT_GE(o.transform().position().x, 1.5f - 2e-3f);
    // The body must be set down beside the wall, not thrown away from it by the correction.
    EXPECT_LT(o.transform().position().x, 1.6f);
}

}  // namespace
