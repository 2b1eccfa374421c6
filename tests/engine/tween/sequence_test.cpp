/*
 * Runs tween sequences frame by frame and compares three floats and a log of callbacks with a
 * timeline worked out by hand. build() sets up the shared timeline, expectSamples() advances to
 * chosen frames and checks the floats, and mark() notes the time at which each callback fired.
 * Later tests build their own sequences for zero-time callbacks, nesting, killing and lost
 * targets. A sequence has to be fully built before its first frame, because it refuses changes
 * after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The timeline used below (seconds):
//   A: x 0 -> 1   [0, 1]      appended
//   B: y 0 -> 1   [0, 0.5]    joined to A
//   "c1"          at 1        appended callback
//   C: x -> 3     [1, 2]      appended; starts from where A left x
//   D: z 0 -> 1   [0.5, 0.75] inserted
//   "c.25"        at 0.25     inserted callback
class SequenceTest : public testing_support::EngineTest {
protected:
    // An eighth of a second is exact in binary, so frame n is at exactly n / 8 s and callback
    // times can be compared as text.
    static constexpr double kDt = 0.125;
    SequenceTest() { setFrameTime(kDt); }

    float x = 0, y = 0, z = 0;
    std::vector<std::string> calls;

    // The value is captured by reference and read through the getter, so the third part of the
    // timeline can start from where the first one left x instead of from its value at build time.
    Tween linear(float& v, float end, float duration) {
        return tween::floatTo([&v] { return v; }, [&v](float n) { v = n; }, end, duration)
            .setEase(Ease::Linear);
    }
    void mark(const char* name) { calls.push_back(std::string(name) + "@" + std::to_string(Time::time())); }

    // The length is 2 s: the two appended x tweens take 1 s each, and the joined and inserted ones
    // end before them. Callbacks take no time.
    Sequence build() {
        Sequence s = tween::sequence();
        s.append(linear(x, 1, 1))
            .join(linear(y, 1, 0.5f))
            .appendCallback([this] { mark("c1"); })
            .append(linear(x, 3, 1))
            .insert(0.5f, linear(z, 1, 0.25f))
            .insertCallback(0.25f, [this] { mark("c.25"); });
        return s;
    }

    struct Sample {
        int frame;
        float x, y, z;
    };
    void expectSamples(const std::vector<Sample>& samples) {
        // Frames are counted from this call, not from the start of the sequence, and must be in
        // rising order because each step runs just the difference.
        int at = 0;
        for (const auto& s : samples) {
            stepFrames(s.frame - at);
            at = s.frame;
            SCOPED_TRACE("after frame " + std::to_string(s.frame));
            EXPECT_NEAR(x, s.x, 1e-5f);
            EXPECT_NEAR(y, s.y, 1e-5f);
            EXPECT_NEAR(z, s.z, 1e-5f);
        }
    }
};

// Builds the text mark() would log at time t. The cast to float keeps both sides the same type
// before printing.
std::string at(const char* name, double t) {
    return std::string(name) + "@" + std::to_string(static_cast<float>(t));
}

TEST_F(SequenceTest, TimelineWithJoinInsertAndCallbacks) {
    int completes = 0;
    Sequence s = build().onComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(s.duration(), 2.0f);
    // Frame 5 is at 0.625 s, where the z tween is (0.625 - 0.5) / 0.25 = 0.5 of its way.
    expectSamples({
        {2, 0.25f, 0.5f, 0},
        {4, 0.5f, 1, 0},  // B done; D just reached, at its start
        {5, 0.625f, 1, 0.5f},
        {8, 1, 1, 1},  // A done, C starts from 1
        {12, 2, 1, 1},
    });
    EXPECT_EQ(completes, 0);
    // Counted from here, so this runs 16 more frames, well past the end at 2 s. The values hold
    // and completion is reported once.
    expectSamples({{16, 3, 1, 1}});
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.isActive());
    // Fired in order of time, although the one at 0.25 was added last.
    EXPECT_EQ(calls, (std::vector<std::string>{at("c.25", 0.25), at("c1", 1.0)}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence s = build().setLoops(2, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(s.duration(), 4.0f);
    // On the way back frame n shows the timeline at 4 - n / 8 seconds: frame 27 is at 3.375 s and
    // shows position 0.625, the same values as frame 5 going forward.
    expectSamples({
        {16, 3, 1, 1},
        {20, 2, 1, 1},
        {24, 1, 1, 1},
        {27, 0.625f, 1, 0.5f},
        {28, 0.5f, 1, 0},
        {32, 0, 0, 0},
    });
    EXPECT_FALSE(s.isActive());
    // Each callback fires once per pass, on the way back too.
    EXPECT_EQ(calls,
              (std::vector<std::string>{at("c.25", 0.25), at("c1", 1.0), at("c1", 3.0), at("c.25", 3.75)}));
}

TEST_F(SequenceTest, RestartLoopsResetTheChildrenEachLoop) {
    build().setLoops(2, LoopType::Restart);
    // Frame 16 still shows the end of the first loop. One frame later the timeline is at 0.125, so
    // y and z must have dropped back to their start values too.
    expectSamples({
        {16, 3, 1, 1},
        {17, 0.125f, 0.25f, 0},  // back at the start values, then on
        {20, 0.5f, 1, 0},
        {24, 1, 1, 1},
        {32, 3, 1, 1},
    });
    EXPECT_EQ(calls,
              (std::vector<std::string>{at("c.25", 0.25), at("c1", 1.0), at("c.25", 2.25), at("c1", 3.0)}));
}

TEST_F(SequenceTest, CallbackAtTimeZeroAndIntervals) {
    Sequence s = tween::sequence();
    // One pass lasts 1 s: the joined tween runs from 0.5 to 0.75 and moves the end there, and the
    // last interval adds 0.25.
    s.appendCallback([this] { mark("start"); })
        .appendInterval(0.5f)
        .appendCallback([this] { mark("half"); })
        .join(linear(x, 1, 0.25f))  // joins the callback at 0.5
        .appendInterval(0.25f)
        .appendCallback([this] { mark("end"); })
        .setLoops(2);
    EXPECT_FLOAT_EQ(s.duration(false), 1.0f);
    expectSamples({{1, 0, 0, 0}, {4, 0, 0, 0}, {5, 0.5f, 0, 0}, {6, 1, 0, 0}, {8, 1, 0, 0}, {9, 0, 0, 0}});
    // Reaches frame 16, which is 2 s and the end of the second loop.
    stepFrames(7);
    EXPECT_FALSE(s.isActive());
    // A callback at time zero has no frame of its own and fires in the first one of its loop, at
    // 0.125 and again at 1.125.
    EXPECT_EQ(calls, (std::vector<std::string>{at("start", 0.125), at("half", 0.5), at("end", 1.0),
                                               at("start", 1.125), at("half", 1.5), at("end", 2.0)}));
}

TEST_F(SequenceTest, NestedSequenceRunsOnItsParentsTimeline) {
    Sequence inner = tween::sequence();
    inner.append(linear(x, 1, 0.5f)).appendCallback([this] { mark("inner"); });
    Sequence outer = tween::sequence();
    // The inner sequence occupies 0.25 to 0.75 and y follows until 1.0. On the way back position
    // 0.75 is passed at 2 - 0.75 = 1.25 s, when the inner callback fires again.
    outer.appendInterval(0.25f).append(inner).append(linear(y, 1, 0.25f)).setLoops(2, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(outer.duration(false), 1.0f);
    expectSamples(
        {{2, 0, 0, 0}, {4, 0.5f, 0, 0}, {6, 1, 0, 0}, {8, 1, 1, 0}, {12, 0.5f, 0, 0}, {16, 0, 0, 0}});
    EXPECT_EQ(calls, (std::vector<std::string>{at("inner", 0.75), at("inner", 1.25)}));
}

TEST_F(SequenceTest, NestedCallbackAtItsStartFiresEachTimeTheParentEntersIt) {
    Sequence inner = tween::sequence();
    inner.appendCallback([this] { mark("in0"); }).append(linear(x, 1, 0.25f));
    Sequence outer = tween::sequence();
    // A pass lasts 0.5 s, so the inner sequence is entered at 0.25, 0.75 and 1.25. It has to be
    // rewound on each restart, or its callback would fire just once.
    outer.appendInterval(0.25f).append(inner).setLoops(3, LoopType::Restart);
    expectSamples({{3, 0.5f, 0, 0}, {5, 0, 0, 0}, {7, 0.5f, 0, 0}});
    // Goes on to frame 13, past the end at 1.5 s, to show that no further call follows.
    stepFrames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{at("in0", 0.25), at("in0", 0.75), at("in0", 1.25)}));
}

TEST_F(SequenceTest, KillWithCompleteJumpsToTheEndWithoutInnerCallbacks) {
    int completes = 0;
    Sequence s = build().onComplete([&] { ++completes; });
    stepFrames(1);
    // Killed at 0.125 s, before either callback was due. Parts that had not started are still
    // taken to their end values, in order, so x ends at 3 and not at 1.
    s.kill(true);
    EXPECT_FLOAT_EQ(x, 3);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FLOAT_EQ(z, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, ADestroyedTargetStopsOnlyItsPart) {
    GameObject& box = GameObject::create("Box");
    int completes = 0;
    Sequence s = tween::sequence();
    s.append(tween::moveTo(box.transform(), {1, 0, 0}, 0.5f)).join(linear(x, 1, 1)).onComplete([&] {
        ++completes;
    });
    stepFrames(2);
    // The move is half-way through at 0.25 s. The joined x tween goes on to its end at 1 s, and
    // the sequence completes as usual.
    destroy(box);
    stepFrames(6);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, ASequenceCannotChangeOnceStartedNorTakeARunningTween) {
    Sequence s = tween::sequence();
    Tween running = linear(y, 1, 1);
    s.append(linear(x, 1, 0.5f));
    // This frame starts both the sequence and the separate tween, which sets up the two refusals
    // below.
    stepFrames(1);
    s.append(linear(z, 1, 0.5f));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "cannot change once it has started"));
    Sequence other = tween::sequence();
    other.append(running);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "before it has started"));
    // A duration of 0 shows that the refused tween was not added.
    EXPECT_FLOAT_EQ(other.duration(), 0.0f);
    stepFrames(8);
    EXPECT_FLOAT_EQ(y, 1);  // still runs on its own
}

}  // namespace
