/*
 * Covers single tweens from creation to the end of their handle: timing, easing, loops, delay,
 * pause, kill and lost targets. Most tests start a linear tween on one float, step a known number
 * of frames and compare the value with simple proportion. Others use transforms, a component with
 * a value, or a routine that waits for a tween. A handle can outlive its tween, so many tests also
 * check that it then reads inactive. The last tests check that records are reused without an old
 * handle reaching a new tween.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/tween/tween_manager.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Frames of 1/8 s keep every sampled time exact in binary.
class TweenTest : public testing_support::EngineTest {
protected:
    static constexpr double kDt = 0.125;
    TweenTest() { setFrameTime(kDt); }

    float value = 0;
    // Linear, so from a start of 0 the value is end * time / duration: half-way to 10 is 5.
    Tween floatTween(float end, float duration) {
        return tween::floatTo([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .setEase(Ease::Linear);
    }
};

// Gives tweens a target that is a component and not a transform, with a value that is freed
// together with its object.
class Holder : public Component {
public:
    HUERTO_COMPONENT(Holder)
    float value = 0;
};

class Awaiter : public Component {
public:
    HUERTO_COMPONENT(Awaiter)
    std::int64_t resumedAt = -1;
    // The handle is taken by value because the coroutine outlives the call; a reference to the
    // caller's handle could dangle while it waits.
    Routine waitFor(Tween t) {
        co_await t.waitForCompletion();
        resumedAt = Time::frameCount();
    }
};

TEST_F(TweenTest, FloatTweenEndsExactlyAtItsDuration) {
    int updates = 0, completes = 0, kills = 0;
    Tween t = floatTween(10, 1).onUpdate([&] { ++updates; }).onComplete([&] { ++completes; }).onKill([&] {
        ++kills;
    });
    EXPECT_TRUE(t.isPlaying());
    EXPECT_FLOAT_EQ(t.duration(), 1.0f);
    // Eight frames of 0.125 s make the full second. The counts below show that the last frame
    // counts as an update and is followed by one complete and one kill.
    stepFrames(4);
    EXPECT_FLOAT_EQ(value, 5.0f);
    stepFrames(3);
    EXPECT_FLOAT_EQ(value, 8.75f);
    EXPECT_EQ(completes, 0);
    stepFrames(1);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.isActive());
    // More frames after the end must not update the value or call back again.
    stepFrames(3);
    EXPECT_EQ(updates, 8);
    t.kill();  // a stale handle does nothing
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    // Set up without floatTween(), which would replace the default ease. At half time the result
    // is 1 - 0.5^2 = 0.75.
    tween::floatTo([this] { return value; }, [this](float v) { value = v; }, 1, 1);
    stepFrames(4);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, CustomCurveDrivesProgress) {
    // Progress goes up to 2 and back to 1: a curve may leave [0, 1].
    AnimationCurve curve{{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}};
    // The curve's value scales the distance: 2 * 10 = 20 at half time and 1 * 10 = 10 at the end.
    floatTween(10, 1).setEase(curve);
    stepFrames(4);
    EXPECT_NEAR(value, 20.0f, 1e-4f);
    stepFrames(4);
    EXPECT_NEAR(value, 10.0f, 1e-4f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // frame count from the start, value after it
    bool activeAtEnd;
};

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // At frame 8 a restarting tween is already at the start of its next loop and reads 0, while a
    // yoyo is at its turning point and reads 10. Three yoyo passes end forward, at 10, and two end
    // back at 0. Frame 26 is 3.25 s, a quarter into a backward pass: 10 - 2.5 = 7.5.
    const LoopCase cases[] = {
        {"restart x2", 2, LoopType::Restart, {{4, 5}, {8, 0}, {12, 5}, {16, 10}}, false},
        {"yoyo x2", 2, LoopType::Yoyo, {{4, 5}, {8, 10}, {12, 5}, {14, 2.5f}, {16, 0}}, false},
        {"yoyo x3", 3, LoopType::Yoyo, {{12, 5}, {20, 5}, {24, 10}}, false},
        {"yoyo forever", -1, LoopType::Yoyo, {{20, 5}, {26, 7.5f}, {800, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tween takes its start from this value, so a leftover from the previous case would
        // shift the samples.
        value = 0;
        Tween t = floatTween(10, 1).setLoops(c.loops, c.type);
        int at = 0;
        for (auto [frame, expected] : c.samples) {
            stepFrames(frame - at);
            at = frame;
            EXPECT_NEAR(value, expected, 1e-4f) << "after frame " << frame;
        }
        EXPECT_EQ(t.isActive(), c.activeAtEnd);
        // Needed for the endless case, which would otherwise go on writing the value.
        t.kill();
    }
}

TEST_F(TweenTest, DelayPostponesStartAndStartValueIsReadAfterIt) {
    // The delay takes four frames. A waiting tween already counts as playing, but it neither
    // writes the value nor fixes its start.
    Tween t = floatTween(10, 1).setDelay(0.5f);
    stepFrames(2);
    EXPECT_TRUE(t.isPlaying());
    EXPECT_FLOAT_EQ(value, 0.0f);
    value = 4;  // moved by someone else while the tween waits
    stepFrames(2);
    EXPECT_FLOAT_EQ(value, 4.0f);
    stepFrames(4);
    // Half-way from the 4 read after the delay: 4 + (10 - 4) * 0.5 = 7. A start read at creation
    // would give 5.
    EXPECT_FLOAT_EQ(value, 7.0f);
    stepFrames(4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeScaleIsZero) {
    float scaled = 0, unscaled = 0;
    bool called = false;
    tween::floatTo([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f);
    Tween u = tween::floatTo([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.5f)
                  .setEase(Ease::Linear)
                  .setUpdate(true);
    // setUpdate(true) puts a tween on unscaled time. Without it this call would wait just like the
    // scaled tween above.
    tween::delayedCall(0.25f, [&] { called = true; }).setUpdate(true);
    Time::setTimeScale(0);
    stepFrames(2);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_TRUE(called);
    stepFrames(2);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(u.isActive());
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    Time::setTimeScale(1);
    // The scaled tween made no progress at scale 0, so it still needs its full 0.5 s, which is
    // four frames.
    stepFrames(4);
    EXPECT_FLOAT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, PauseHoldsTheTween) {
    Tween t = floatTween(10, 1);
    stepFrames(2);
    t.pause();
    EXPECT_FALSE(t.isPlaying());
    EXPECT_TRUE(t.isActive());
    stepFrames(10);
    EXPECT_FLOAT_EQ(value, 2.5f);
    t.play();
    // The two frames before the pause and these six make up the full second; the ten paused ones
    // do not count.
    stepFrames(6);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutComplete) {
    // Both passes kill half-way through the move. The plain kill leaves the values there, and the
    // completing one jumps to the end first.
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        GameObject& a = GameObject::create("A");
        GameObject& b = GameObject::create("B");
        int completes = 0, kills = 0;
        std::vector<std::string> order;
        tween::moveTo(a.transform(), {8, 0, 0}, 1)
            .setEase(Ease::Linear)
            .onComplete([&] {
                ++completes;
                order.push_back("complete");
            })
            .onKill([&] {
                ++kills;
                order.push_back("kill");
            });
        // Runs for 2 s, so after 0.5 s the scale is 1 + 2 * 0.25 = 1.5. It has no callbacks, which
        // is why two kills give a count of one.
        tween::scaleTo(a.transform(), 3.0f, 2).setEase(Ease::Linear);
        Tween other = tween::moveTo(b.transform(), {8, 0, 0}, 1).setEase(Ease::Linear);
        stepFrames(4);
        EXPECT_TRUE(tween::isTweening(a));
        // Returns how many tweens it ended: the move and the scale on this object, but not the
        // move on the other one.
        EXPECT_EQ(tween::kill(a.transform(), complete), 2);
        EXPECT_FALSE(tween::isTweening(a));
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(completes, complete ? 1 : 0);
        const float x = complete ? 8.0f : 4.0f;
        EXPECT_FLOAT_EQ(a.transform().position().x, x);
        EXPECT_FLOAT_EQ(a.transform().localScale().x, complete ? 3.0f : 1.5f);
        // Completion is reported before the kill, so a kill callback may rely on the work being
        // finished.
        const std::vector<std::string> expected =
            complete ? std::vector<std::string>{"complete", "kill"} : std::vector<std::string>{"kill"};
        EXPECT_EQ(order, expected);
        stepFrames(4);
        EXPECT_FLOAT_EQ(a.transform().position().x, x);  // stays where the kill left it
        EXPECT_FLOAT_EQ(b.transform().position().x, 8.0f);
        EXPECT_FALSE(other.isActive());
        destroy(a);
        destroy(b);
        stepFrames(1);
    }
}

TEST_F(TweenTest, KillByComponentTargetLeavesTheObjectsOwnTweens) {
    GameObject& go = GameObject::create("Box");
    auto& h = go.addComponent<Holder>();
    // setTarget() ties the tween to the component. The getter and setter alone do not tell the
    // engine what it belongs to.
    Tween onComponent =
        tween::floatTo([&h] { return h.value; }, [&h](float v) { h.value = v; }, 1, 1).setTarget(h);
    Tween onObject = tween::moveTo(go.transform(), {1, 0, 0}, 1);
    // Matches the component itself, so the move on the same object's transform is left running.
    EXPECT_EQ(tween::kill(h), 1);
    EXPECT_FALSE(onComponent.isActive());
    EXPECT_TRUE(onObject.isActive());
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenQuietly) {
    GameObject& go = GameObject::create("Box");
    auto* h = &go.addComponent<Holder>();
    int callbacks = 0;
    // The setter writes through a raw pointer: after the component is freed it must never run again.
    Tween custom = tween::floatTo([h] { return h->value; }, [h](float v) { h->value = v; }, 1, 1)
                       .setTarget(Ref<Holder>(h))
                       .onUpdate([&] { ++callbacks; })
                       .onComplete([&] { ++callbacks; })
                       .onKill([&] { ++callbacks; });
    // The move gets its target from the transform it is given, so both ways of having a target are
    // tested.
    Tween move = tween::moveTo(go.transform(), {5, 0, 0}, 1).onKill([&] { ++callbacks; });
    stepFrames(2);
    // Two updates of the first tween; the move just has a kill callback.
    EXPECT_EQ(callbacks, 2);
    destroy(go);
    // Long enough for both tweens to have ended if they had gone on. The unchanged count shows
    // that a lost target calls neither complete nor kill.
    stepFrames(12);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(custom.isActive());
    EXPECT_FALSE(move.isActive());
    // Both tweens have left the manager as well, so lost targets do not pile up.
    EXPECT_EQ(eng().service<TweenManager>().activeCount(), 0);
    EXPECT_EQ(log().count(LogLevel::Warning) + log().count(LogLevel::Error), 0);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    GameObject& go = GameObject::create("Turret");
    // From 350 to 10 the short way is 20 degrees through 0. Half-way it faces 0, and at three
    // quarters 350 + 15 = 365, which is 5. The long way would face 180 half-way.
    go.transform().setRotation(eulerToQuat({0, 350, 0}));
    tween::rotateToEuler(go.transform(), {0, 10, 0}, 1).setEase(Ease::Linear);
    stepFrames(4);
    EXPECT_NEAR(angleBetween(go.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    stepFrames(2);
    EXPECT_NEAR(angleBetween(go.transform().rotation(), eulerToQuat({0, 5, 0})), 0.0f, 1e-3f);
    stepFrames(2);
    EXPECT_NEAR(angleBetween(go.transform().rotation(), eulerToQuat({0, 10, 0})), 0.0f, 1e-3f);
}

TEST_F(TweenTest, LocalMoveAndScaleFollowTheParentSpace) {
    GameObject& parent = GameObject::create("Parent");
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&parent.transform(), false);
    // The local target stays (0, 2, 0) while the parent adds 100 in x, so the world position must
    // be (100, 2, 0).
    parent.transform().setPosition({100, 0, 0});
    tween::localMoveTo(child.transform(), {0, 2, 0}, 0.5f);
    tween::scaleTo(child.transform(), {2, 3, 4}, 0.5f);
    stepFrames(4);
    EXPECT_EQ(child.transform().localPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(child.transform().position(), glm::vec3(100, 2, 0));
    EXPECT_EQ(child.transform().localScale(), glm::vec3(2, 3, 4));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsHome) {
    GameObject& cam = GameObject::create("Camera");
    const glm::vec3 home(1, 2, 3);
    cam.transform().setLocalPosition(home);
    // Finer frames sample the shake more often. The 0.5 s now take 32 frames: 31 in the loop and
    // the last one after it.
    setFrameTime(1.0 / 64);
    tween::shakePosition(cam.transform(), 0.5f, glm::vec3(0.5f, 0.25f, 0.0f), 20);
    float maxX = 0, maxY = 0;
    for (int i = 0; i < 31; ++i) {
        stepFrames(1);
        const glm::vec3 d = cam.transform().localPosition() - home;
        maxX = std::max(maxX, std::abs(d.x));
        maxY = std::max(maxY, std::abs(d.y));
        EXPECT_LE(std::abs(d.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 0.25f + 1e-5f);
        // A strength of 0 must leave the axis exactly where it was.
        EXPECT_EQ(d.z, 0.0f);
    }
    EXPECT_GT(maxX + maxY, 0.1f);  // it did shake
    stepFrames(1);
    // Exact, so repeated shakes cannot make the object wander.
    EXPECT_EQ(cam.transform().localPosition(), home);
}

TEST_F(TweenTest, RoutineAwaitsCompletionOrKill) {
    GameObject& go = GameObject::create("Waiter");
    auto& w = go.addComponent<Awaiter>();
    Tween t = floatTween(1, 0.5f);
    w.startRoutine(w.waitFor(t));
    stepFrames(4);  // completes in the fourth frame's tween pass, after routines ran
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(w.resumedAt, -1);
    stepFrames(1);
    // The routine gets its turn before the tweens in a frame, so it sees the end from frame 4 in
    // frame 5.
    EXPECT_EQ(w.resumedAt, 5);

    auto& w2 = go.addComponent<Awaiter>();
    // An endless tween never completes, so a kill is what ends this wait.
    Tween forever = floatTween(1, 0.5f).setLoops(-1);
    w2.startRoutine(w2.waitFor(forever));
    stepFrames(10);
    EXPECT_EQ(w2.resumedAt, -1);
    forever.kill();
    stepFrames(1);
    // Killed between frames, so the routine goes on in the very next one.
    EXPECT_EQ(w2.resumedAt, Time::frameCount());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    // Declared before the callbacks that capture it by reference, because the tween it names is
    // assigned after they are made.
    Tween self;
    int completes = 0;
    self = floatTween(10, 1)
               .onUpdate([&] {
                   // Reaches 5 in frame 4 and kills its own tween during its update. The value
                   // stays at 5 and no completion follows.
                   if (value >= 5) self.kill();
               })
               .onComplete([&] { ++completes; });
    float first = 0, second = 0;
    Tween chained;
    tween::floatTo([&] { return first; }, [&](float v) { first = v; }, 1, 0.25f).onComplete([&] {
        chained = tween::floatTo([&] { return second; }, [&](float v) { second = v; }, 2, 0.5f);
    });
    stepFrames(4);
    EXPECT_FALSE(self.isActive());
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_TRUE(chained.isActive());  // created in frame 2, runs from frame 3
    // The chained tween needs four frames, 3 to 6, so these two are its last.
    stepFrames(2);
    EXPECT_FLOAT_EQ(second, 2.0f);
    EXPECT_FALSE(chained.isActive());
}

TEST_F(TweenTest, FinishedTweensReuseTheirRecords) {
    for (int i = 0; i < 50; ++i) {
        floatTween(1, 0.25f);
        tween::moveTo(GameObject::create("Mover").transform(), {1, 1, 1}, 0.125f);
        // Both tweens end within two frames, so each round can take over the records of the one
        // before. A hundred tweens then need no more than a few records.
        stepFrames(3);
    }
    EXPECT_LE(eng().service<TweenManager>().poolSize(), 4u);
}

// Stands outside the fixture because it has to create and destroy the engines itself. The floats
// come first so that they outlive both.
TEST(TweenHandleTest, ATweenKeptFromAnEarlierEngineReadsInactive) {
    float a = 0, b = 0;
    Tween kept;
    {
        Engine first;
        kept = tween::floatTo([&] { return a; }, [&](float v) { a = v; }, 1, 10);
        ASSERT_TRUE(kept.isActive());
    }
    Engine second;
    const Tween fresh = tween::floatTo([&] { return b; }, [&](float v) { b = v; }, 1, 10);
    ASSERT_TRUE(fresh.isActive()) << "in the slot the kept handle names";
    EXPECT_FALSE(kept.isActive());
    // The old handle names the same slot, so the slot alone must not be enough to find a tween;
    // otherwise this would kill the new one.
    kept.kill();
    EXPECT_TRUE(fresh.isActive());
}

TEST_F(TweenTest, CompleteOnInfiniteLoopEndsAtTheEndValue) {
    Tween t = floatTween(10, 1).setLoops(-1, LoopType::Yoyo);
    // 1.5 s is half-way through the second pass, which runs from 10 back to 0.
    stepFrames(12);  // in a backward loop
    EXPECT_FLOAT_EQ(value, 5.0f);
    int completes = 0;
    t.onComplete([&] { ++completes; });
    // An endless loop has no last pass, so completing goes to the end value 10 and not to 0, where
    // the current pass was heading. The callback added while the tween was running is called as
    // well.
    t.complete();
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.isActive());
}

}  // namespace
