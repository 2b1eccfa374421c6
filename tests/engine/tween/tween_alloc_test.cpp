// Counts heap allocations made by this test program, to show running tweens allocate nothing per frame.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
using testing_support::allocations;

class TweenAllocTest : public testing_support::EngineTest {
protected:
    // The counter runs for the whole program, so the difference between two readings includes what
    // the engine itself allocates while stepping.
    long allocationsOver(int frames) {
        const long before = allocations;
        stepFrames(frames);
        return allocations - before;
    }
};

TEST_F(TweenAllocTest, RunningTweensAllocateNothingPerFrame) {
    GameObject& go = GameObject::create("Mover");
    // Measured before any tween exists and used as the baseline, so allocations that frames make
    // anyway are not blamed on tweens.
    const long idle = allocationsOver(30);

    float a = 0;
    int ticks = 0;
    const long beforeCreate = allocations;
    // Endless loops keep these tweens alive while they are measured and also cover the turn at the
    // end of each pass.
    tween::floatTo([&] { return a; }, [&](float v) { a = v; }, 1, 0.3f).setLoops(-1, LoopType::Yoyo);
    tween::moveTo(go.transform(), {3, 0, 0}, 0.4f).setLoops(-1).onUpdate([&] { ++ticks; });
    tween::rotateToEuler(go.transform(), {0, 90, 0}, 0.5f).setLoops(-1, LoopType::Yoyo);
    tween::shakePosition(go.transform(), 10, 0.2f);
    tween::alphaTo([] { return Color::white(); }, [](const Color&) {}, 0, 0.2f).setLoops(-1);
    // A sequence with a callback, an interval and a join is included, because it runs its children
    // by its own path through the timeline.
    Sequence s = tween::sequence();
    float b = 0;
    s.append(tween::floatTo([&] { return b; }, [&](float v) { b = v; }, 1, 0.2f))
        .appendCallback([&] { ++ticks; })
        .appendInterval(0.1f)
        .join(tween::scaleTo(go.transform(), 2.0f, 0.1f))
        .setLoops(-1, LoopType::Yoyo);
    EXPECT_GT(allocations, beforeCreate);  // the counter sees the engine's allocations
    stepFrames(2);                         // first updates read start values

    // The same number of frames as the baseline, so the two counts can be compared directly.
    const long running = allocationsOver(30);
    EXPECT_EQ(running, idle);
    // Proves that the tweens really ran: the per-frame callback alone gives 32 ticks over both
    // steps, so an equal count cannot come from idle tweens.
    EXPECT_GT(ticks, 30);
}

}  // namespace
