/*
 * Builds small scenes, steps them frame by frame and compares the contact callbacks they cause, as
 * text, with an expected sequence. Recorders on the objects append to one log owned by the
 * fixture; `only` then picks out one receiver's entries and `collapsed` folds the repeated stays,
 * whose number depends on the frame count. Comparisons made without `collapsed` also pin down how
 * often a callback came. The log is shared by all phases of a test, so it is cleared before a
 * phase whose output is checked alone. Destruction through destroy() takes effect at the end of a
 * frame, so a step has to follow before its results are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Log = std::vector<std::string>;

class ContactTest : public testing_support::EngineTest {
protected:
    // Each recorder shares ownership of this log, so it can still append if it outlives the
    // fixture's own pointer.
    std::shared_ptr<Log> events = std::make_shared<Log>();

    // A kinematic ball driven by its transform, and a trigger zone at the origin.
    GameObject& kinematicBall(const std::string& name, const glm::vec3& at, int layer = 0) {
        // Radius 0.5 against a zone reaching 1 from the origin: moving along an axis, the two
        // touch while the centre is within 1.5.
        GameObject& o = sphere(name, at, 0.5f, layer);
        // Being kinematic keeps gravity and contacts from moving the ball, so its path is exactly
        // what the test sets.
        o.addComponent<RigidBody>().isKinematic = true;
        record(o, events);
        return o;
    }
    GameObject& zone(const std::string& name = "Zone") {
        GameObject& z = box(name, {0, 0, 0}, {2, 2, 2}, 0, true);
        record(z, events);
        return z;
    }
    // Moves `o` by `step` each frame while it exists.
    void drive(GameObject& o, const glm::vec3& step, int frames) {
        // A callback during a step may destroy `o`, which would leave the plain reference
        // dangling. The Ref tests false from then on, and the remaining frames still run.
        const Ref<GameObject> ref(o);
        for (int i = 0; i < frames; ++i) {
            if (ref) ref->transform().setPosition(ref->transform().position() + step);
            stepFrames(1);
        }
    }
};

TEST_F(ContactTest, TriggerEntersOnceStaysAndExitsOnLeaving) {
    GameObject& ball = kinematicBall("Ball", {0, 0, -3});
    zone();
    // Sixty steps of 0.1 carry the centre from z = -3 to z = 3. Overlap lasts from about -1.5 to
    // 1.5, so the run starts and ends clear of the zone.
    drive(ball, {0, 0, 0.1f}, 60);
    EXPECT_EQ(collapsed(only(*events, "Ball")),
              (Log{"Ball trigger-enter Zone", "Ball trigger-stay Zone", "Ball trigger-exit Zone"}));
    EXPECT_EQ(collapsed(only(*events, "Zone")),
              (Log{"Zone trigger-enter Ball", "Zone trigger-stay Ball", "Zone trigger-exit Ball"}));
}

TEST_F(ContactTest, TriggerExitsWhenEitherSideIsDisabledOrDeactivated) {
    struct Case {
        const char* name;
        // Also decides which side counts as the survivor in the checks below.
        bool disableZone;  // otherwise the ball
        bool deactivate;   // the object rather than the collider
    };
    for (const Case c : {Case{"zone collider", true, false}, Case{"ball collider", false, false},
                         Case{"zone object", true, true}, Case{"ball object", false, true}}) {
        SCOPED_TRACE(c.name);
        // All cases run in one world with one log, so entries from the previous pass and its
        // cleanup have to go first.
        events->clear();
        GameObject& ball = kinematicBall("Ball", {0, 0, 0});
        GameObject& z = zone();
        // The ball rests at the zone's centre, so the overlap has to be found without any
        // movement. Three frames leave room for the enter and at least one stay.
        stepFrames(3);
        ASSERT_EQ(collapsed(only(*events, "Ball")),
                  (Log{"Ball trigger-enter Zone", "Ball trigger-stay Zone"}));
        GameObject& target = c.disableZone ? z : ball;
        // Cleared before the switch-off, because the exit is expected from inside setActive or
        // setEnabled, with no step in between.
        events->clear();
        if (c.deactivate)
            target.setActive(false);
        else
            target.getComponent<Collider>()->setEnabled(false);
        // Reported at once, to the side that is still there.
        const std::string survivor = c.disableZone ? "Ball" : "Zone";
        const std::string gone = c.disableZone ? "Zone" : "Ball";
        // Compared without `collapsed`, so a doubled exit would fail. For a disabled collider
        // nothing is asserted about the other side, whose object is still active.
        EXPECT_EQ(only(*events, survivor), (Log{survivor + " trigger-exit " + gone}));
        if (c.deactivate) {
            EXPECT_TRUE(only(*events, gone).empty()) << "an inactive object hears nothing";
        }
        events->clear();
        // The pair has to be forgotten after its exit: no further stay, and no second exit from
        // the regular step.
        stepFrames(3);
        EXPECT_TRUE(events->empty());
        if (c.deactivate)
            target.setActive(true);
        else
            target.getComponent<Collider>()->setEnabled(true);
        stepFrames(2);
        // The first entry after switching back on has to be a new enter; a stay here would mean
        // the old contact had been kept.
        EXPECT_EQ(collapsed(only(*events, survivor)).front(), survivor + " trigger-enter " + gone);
        destroy(ball);
        destroy(z);
        // Runs the frame end that removes both objects. Without it the next pass would build its
        // pair on top of the old one.
        stepFrames(1);
    }
}

TEST_F(ContactTest, DestroyingAnObjectEndsItsContacts) {
    GameObject& ball = kinematicBall("Ball", {0, 0, 0});
    GameObject& z = zone();
    stepFrames(2);
    events->clear();
    destroy(z);
    EXPECT_TRUE(events->empty()) << "destroy waits for the end of the frame";
    stepFrames(1);
    ASSERT_FALSE(events->empty());
    // Only the last entry is checked, which leaves room for a stay logged earlier in the frame
    // that ends with the destruction.
    EXPECT_EQ(events->back(), "Ball trigger-exit Zone") << "the destroyed side hears nothing";
    EXPECT_EQ(std::count(events->begin(), events->end(), "Zone trigger-exit Ball"), 0);
    events->clear();
    stepFrames(3);
    EXPECT_TRUE(events->empty());
    (void)ball;
}

TEST_F(ContactTest, ACallbackMayDestroyTheOtherObjectOrItself) {
    // One pass destroys the zone from the ball's callback, the other destroys the ball, whose own
    // component is running at that moment.
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "itself" : "the other");
        events->clear();
        GameObject& ball = kinematicBall("Ball", {0, 0, -2});
        GameObject& z = zone();
        // The hook runs after the enter has been logged, so the destroyed side still shows that
        // one entry.
        ball.getComponent<Recorder>()->onEnter = [self](Recorder& r, Collider& other) {
            destroy(self ? r.gameObject() : other.gameObject());
        };
        // From z = -2 the ball reaches the zone at about -1.5, after some five steps. The other
        // frames run with one side gone.
        drive(ball, {0, 0, 0.1f}, 10);
        const std::string gone = self ? "Ball" : "Zone";
        const std::string survivor = self ? "Zone" : "Ball";
        // No stay between the two: the destroyed object is gone by the end of the frame that
        // reported the enter.
        EXPECT_EQ(only(*events, survivor),
                  (Log{survivor + " trigger-enter " + gone, survivor + " trigger-exit " + gone}));
        EXPECT_EQ(only(*events, gone), (Log{gone + " trigger-enter " + survivor}));
        // Only the survivor is left to clean up; the other reference no longer refers to a live
        // object.
        destroy(self ? z : ball);
        stepFrames(1);
    }
}

TEST_F(ContactTest, DynamicBodyCollidesWithAStaticFloor) {
    // A height of 1 centred at y = -0.5 puts the top surface at y = 0.
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    record(floor, events);
    GameObject& ball = sphere("Ball", {0, 2, 0}, 0.5f);
    ball.addComponent<RigidBody>();
    Recorder& rec = record(ball, events);
    // The ball's underside starts at 1.5, so the fall takes about sqrt(2 * 1.5 / 9.81) = 0.55 s.
    // The rest of the time is spent lying on the floor and producing stays.
    stepSeconds(1.5);
    EXPECT_EQ(collapsed(only(*events, "Ball")),
              (Log{"Ball collision-enter Floor", "Ball collision-stay Floor"}));
    EXPECT_EQ(collapsed(only(*events, "Floor")),
              (Log{"Floor collision-enter Ball", "Floor collision-stay Ball"}));
    // The recorder keeps a copy of the enter's data, so it can be examined after the callback has
    // returned. It is seen from the ball: `collider` is the floor, `thisCollider` the ball's own.
    const Collision& hit = rec.lastEnter;
    EXPECT_EQ(hit.collider.get(), floor.getComponent<Collider>());
    EXPECT_EQ(hit.thisCollider.get(), ball.getComponent<Collider>());
    EXPECT_EQ(hit.rigidbody.get(), nullptr) << "the floor has no body";
    // Fatal on failure, because getContact(0) below needs at least one contact.
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_NEAR(hit.getContact(0).normal.y, 1.0f, 1e-3f) << "points from the floor toward the ball";
    EXPECT_NEAR(hit.getContact(0).point.y, 0.0f, 1e-2f);
    // Fell 1.5 m: about 5.4 m/s at impact; the floor approaches the ball from below.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.3f);

    events->clear();
    // With gravity off, the ball stays where it is put next and cannot fall back into a new
    // contact.
    ball.getComponent<RigidBody>()->useGravity = false;
    ball.transform().setPosition({0, 3, 0});
    stepFrames(3);
    // The whole log is compared, so this also fixes the order of the two exits, ball before floor.
    EXPECT_EQ(collapsed(*events), (Log{"Ball collision-exit Floor", "Floor collision-exit Ball"}));
}

TEST_F(ContactTest, ContactsNeedABodyOrAMover) {
    // All three shapes overlap: A covers x from -1 to 1, T from -0.5 to 1.5 and K from -1 to 0.
    // Silence between a pair therefore comes from the kind of pair, not from distance.
    GameObject& a = box("A", {0, 0, 0}, {2, 2, 2});
    record(a, events);
    GameObject& t = box("T", {0.5f, 0, 0}, {2, 2, 2}, 0, true);
    record(t, events);
    GameObject& k = sphere("K", {-0.5f, 0, 0}, 0.5f);
    k.addComponent<RigidBody>().isKinematic = true;
    record(k, events);
    stepFrames(5);
    // Static against static says nothing; a kinematic body hears triggers only.
    EXPECT_EQ(collapsed(only(*events, "K")), (Log{"K trigger-enter T", "K trigger-stay T"}));
    EXPECT_EQ(collapsed(only(*events, "T")), (Log{"T trigger-enter K", "T trigger-stay K"}));
    // A overlaps a static trigger and a kinematic solid, and neither pairing reports.
    EXPECT_TRUE(only(*events, "A").empty());
}

TEST_F(ContactTest, IgnoredLayersReportNothingUntilRestored) {
    GameObject& ball = kinematicBall("Ball", {0, 0, 0}, LayerMask::kPlayer);
    zone();
    // The ball is on the player layer and the zone on the default one, so this switches off
    // exactly their pairing while they overlap.
    Physics::ignoreLayerCollision(LayerMask::kPlayer, LayerMask::kDefault);
    stepFrames(5);
    EXPECT_TRUE(events->empty());
    Physics::ignoreLayerCollision(LayerMask::kPlayer, LayerMask::kDefault, false);
    stepFrames(2);
    EXPECT_EQ(collapsed(only(*events, "Ball")).front(), "Ball trigger-enter Zone");
    events->clear();
    // The layers are given in the opposite order here, since the setting has to be symmetric.
    Physics::ignoreLayerCollision(LayerMask::kDefault, LayerMask::kPlayer);
    stepFrames(2);
    // Ignoring a pair that is already in contact ends that contact with an exit instead of leaving
    // it open.
    EXPECT_EQ(collapsed(only(*events, "Ball")), (Log{"Ball trigger-exit Zone"}));
    (void)ball;
}

TEST_F(ContactTest, ABodysObjectHearsItsChildColliders) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& body = GameObject::create("Body");
    body.transform().setPosition({0, 1, 0});
    // The body's object has no collider of its own; the only shape it can collide with is its
    // child's.
    body.addComponent<RigidBody>();
    record(body, events);
    GameObject& part = sphere("Part", {0, 0, 0}, 0.25f);
    part.transform().setParent(&body.transform(), false);
    // Set after parenting, so it is relative to the body: the part's centre starts at world y = 1
    // - 0.5 = 0.5, with its underside 0.25 above the floor.
    part.transform().setLocalPosition({0, -0.5f, 0});
    record(part, events);
    stepSeconds(1);
    EXPECT_EQ(collapsed(only(*events, "Part")),
              (Log{"Part collision-enter Floor", "Part collision-stay Floor"}));
    // One contact is reported twice, to the collider's object and to the object holding the rigid
    // body.
    EXPECT_EQ(collapsed(only(*events, "Body")),
              (Log{"Body collision-enter Floor", "Body collision-stay Floor"}));
    EXPECT_NEAR(part.transform().position().y, 0.25f, 0.01f) << "the child collider stopped the body";
    (void)floor;
}

TEST_F(ContactTest, AFastBodyReportsAThinTriggerItPassesThrough) {
    // The gate fills only z = 4.975 to 5.025. The shot has to cover over 10 m in 10 frames, more
    // than a metre a frame on average, so comparing end positions alone could step right over it.
    GameObject& gate = box("Gate", {0, 0, 5}, {4, 4, 0.05f}, 0, true);
    record(gate, events);
    GameObject& shot = sphere("Shot", {0, 0, 0}, 0.05f);
    auto& rb = shot.addComponent<RigidBody>();
    rb.useGravity = false;
    rb.velocity = {0, 0, 100};
    record(shot, events);
    stepFrames(10);
    EXPECT_GT(shot.transform().position().z, 10.0f) << "a trigger never blocks";
    // Uncollapsed, so enter is directly followed by exit with no stay between them.
    EXPECT_EQ(only(*events, "Shot"), (Log{"Shot trigger-enter Gate", "Shot trigger-exit Gate"}));
    EXPECT_EQ(only(*events, "Gate"), (Log{"Gate trigger-enter Shot", "Gate trigger-exit Shot"}));
}

TEST_F(ContactTest, AKinematicMoveReportsTriggersBeyondASolid) {
    // Several walls before the gate, so that whichever order the broadphase visits them in, some wall
    // comes before the gate.
    GameObject& gate = box("Gate", {0, 0, 4}, {4, 4, 0.05f}, 0, true);
    record(gate, events);
    for (float z : {1.0f, 2.0f, 3.0f}) box("Wall", {0, 0, z}, {4, 4, 0.2f});
    GameObject& ball = kinematicBall("Ball", {0, 0, 0});
    // A single target beyond the walls and the gate: the whole stretch from 0 to 6 has to be
    // searched, and a solid met on the way must not end the search.
    ball.getComponent<RigidBody>()->movePosition({0, 0, 6});
    stepFrames(4);
    // Compared exactly, as the body has to end on the requested position and not merely near it.
    EXPECT_EQ(ball.transform().position().z, 6.0f) << "nothing stops a kinematic body";
    EXPECT_EQ(only(*events, "Gate"), (Log{"Gate trigger-enter Ball", "Gate trigger-exit Ball"}));
    EXPECT_TRUE(only(*events, "Ball").size() == 2u) << "and no collision with the wall it crossed";
}

TEST_F(ContactTest, DestroyingTheBodyEndsTheFloorsCollision) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    record(floor, events);
    // The ball starts 0.1 above the floor and lands after about 0.14 s, well within the half
    // second. It has no recorder, so the log holds the floor's entries alone.
    GameObject& ball = sphere("Ball", {0, 0.6f, 0}, 0.5f);
    ball.addComponent<RigidBody>();
    stepSeconds(0.5);
    ASSERT_EQ(collapsed(*events), (Log{"Floor collision-enter Ball", "Floor collision-stay Ball"}));
    events->clear();
    destroy(ball);
    stepFrames(2);
    // Exactly one exit and nothing else, although two frames have run.
    EXPECT_EQ(*events, (Log{"Floor collision-exit Ball"}));
}

}  // namespace
