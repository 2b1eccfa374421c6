/*
 * Checks coroutine routines and named timed calls on a component, with the frame time fixed at 0.1
 * s so that a due time maps to a frame number. Runner's coroutines write to a log, often with
 * "@frame" added, and Cleanup objects count how often a coroutine's locals were destroyed.
 * Starting a routine runs it at once up to its first wait, and stepFrames carries it on from
 * there. Timed calls are registered under a name and belong to the component they were registered
 * on, so destroying, deactivating or cancelling has to drop them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// As a local of a coroutine it is destroyed with the coroutine's state, so the count rises both
// when the body ends and when it is stopped at a wait. The counter is borrowed and must outlive
// it.
struct Cleanup {
    int* counter;
    ~Cleanup() { ++*counter; }
};

class Runner : public Component {
public:
    HUERTO_COMPONENT(Runner)
    std::vector<std::string> log;
    int cleanups = 0;
    bool flag = false;
    // Filled in by the test after startRoutine returns, so stopsItself may read it only after its
    // first wait.
    RoutineHandle self;

    Routine waitScaled(double s) {
        Cleanup c{&cleanups};
        log.push_back("begin");
        co_await wait::seconds(s);
        log.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Routine waitReal(double s) {
        co_await wait::realSeconds(s);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await wait::nextFrame();
            log.push_back("frame" + std::to_string(Time::frameCount()));
        }
    }
    Routine untilFlag() {
        co_await wait::until([this] { return flag; });
        log.push_back("flag@" + std::to_string(Time::frameCount()));
    }
    Routine child(const char* name, int framesToWait) {
        log.push_back(std::string(name) + ":in");
        for (int i = 0; i < framesToWait; ++i) co_await wait::nextFrame();
        log.push_back(std::string(name) + ":out");
    }
    Routine parent() {
        Cleanup c{&cleanups};
        log.push_back("p:in");
        co_await child("a", 2);
        log.push_back("p:mid");
        co_await child("b", 0);  // ends without waiting: the parent resumes at once
        log.push_back("p:out@" + std::to_string(Time::frameCount()));
    }
    Routine stopsItself() {
        Cleanup c{&cleanups};
        log.push_back("step1");
        co_await wait::nextFrame();
        // Stopping the routine that is running does not cut it off here. The code goes on to the
        // next co_await and is not resumed after that.
        stopRoutine(self);
        log.push_back("step2-after-stop");
        co_await wait::nextFrame();
        log.push_back("never");
    }
    // The handle is taken by value, so it lives in the coroutine's own state for the whole wait.
    Routine awaitOther(RoutineHandle h) {
        co_await wait::routine(h);
        log.push_back("other-done@" + std::to_string(Time::frameCount()));
    }
    Routine zeroWait() {
        log.push_back("z0");
        co_await wait::seconds(0);
        log.push_back("z1@" + std::to_string(Time::frameCount()));
    }
};

class RoutineTest : public testing_support::EngineTest {
protected:
    RoutineTest() { setFrameTime(0.1); }
    Runner& runner() {
        if (!r_) r_ = &GameObject::create("R").addComponent<Runner>();
        return *r_;
    }
    Runner* r_ = nullptr;
};

TEST_F(RoutineTest, StartRunsToFirstWaitAndScaledWaitCountsGameTime) {
    Runner& r = runner();
    r.startRoutine(r.waitScaled(0.3));
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
    stepFrames(2);
    EXPECT_EQ(r.log.size(), 1u);
    stepFrames(1);
    // At 0.1 s a frame, two frames reach 0.2 s and the third reaches 0.3 s, which ends the wait in
    // frame 3.
    EXPECT_EQ(r.log.back(), "end@3");
    EXPECT_EQ(r.cleanups, 1);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledButNotRealOrFrameWaits) {
    Runner& r = runner();
    Time::setTimeScale(0);
    r.startRoutine(r.waitScaled(0.1));
    r.startRoutine(r.waitReal(0.2));
    r.startRoutine(r.frames(1));
    stepFrames(5);
    // Game time stands still, so the 0.1 s scaled wait is pending after five frames, while the
    // frame wait ends in frame 1 and the 0.2 s real wait in frame 2.
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "frame1", "real@2"}));
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::setTimeScale(1);
    stepFrames(1);
    // Frame 6 is the first to add 0.1 s of game time, just what the scaled wait needs.
    EXPECT_EQ(r.log.back(), "end@6");
}

TEST_F(RoutineTest, ZeroWaitResumesNextFrameAndConditionIsPolled) {
    Runner& r = runner();
    r.startRoutine(r.zeroWait());
    r.startRoutine(r.untilFlag());
    EXPECT_EQ(r.log, (std::vector<std::string>{"z0"}));
    stepFrames(1);
    EXPECT_EQ(r.log.back(), "z1@1");
    stepFrames(2);
    r.flag = true;
    stepFrames(1);
    // The flag was set after frame 3, so the poll in frame 4 is the first to see it.
    EXPECT_EQ(r.log.back(), "flag@4");
}

TEST_F(RoutineTest, NestedRoutinesResumeTheParentWhenTheChildEnds) {
    Runner& r = runner();
    r.startRoutine(r.parent());
    EXPECT_EQ(r.log, (std::vector<std::string>{"p:in", "a:in"}));
    stepFrames(1);
    EXPECT_EQ(r.log.size(), 2u);
    stepFrames(1);
    // Child a leaves its second wait in frame 2. The parent resumes there, runs b, which never
    // waits, and finishes, all in the same frame.
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"p:in", "a:in", "a:out", "p:mid", "b:in", "b:out", "p:out@2"}));
    EXPECT_EQ(r.cleanups, 1);
}

TEST_F(RoutineTest, StopOneStopAllAndStopOnDeactivateRunCleanup) {
    Runner& r = runner();
    RoutineHandle a = r.startRoutine(r.waitScaled(1));
    r.startRoutine(r.waitScaled(1));
    RoutineHandle p = r.startRoutine(r.parent());
    EXPECT_TRUE(a.running());
    r.stopRoutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(r.cleanups, 1);
    r.stopAllRoutines();
    EXPECT_FALSE(p.running());
    // One cleanup came from stopping a; the other two are the second waitScaled and the parent,
    // which was suspended inside its child.
    EXPECT_EQ(r.cleanups, 3);
    stepFrames(20);
    // The child would have ended after two frames, so after twenty a missing "p:mid" shows that
    // the parent was dropped along with it.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "p:mid"), 0);

    RoutineHandle b = r.startRoutine(r.waitScaled(1));
    r.gameObject().setActive(false);
    EXPECT_FALSE(b.running());
    EXPECT_EQ(r.cleanups, 4);
    EXPECT_FALSE(r.startRoutine(r.waitScaled(1)).running()) << "an inactive object starts no routine";
    EXPECT_TRUE(log().contains(LogLevel::Warning, "Routine not started"));
}

TEST_F(RoutineTest, RoutineStoppedFromItsOwnStepFinishesTheStepOnly) {
    Runner& r = runner();
    // The start runs "step1" and returns at the first wait, so self is set before the step that
    // uses it.
    r.self = r.startRoutine(r.stopsItself());
    stepFrames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"step1", "step2-after-stop"}));
    EXPECT_EQ(r.cleanups, 1);
    stepFrames(3);
    EXPECT_EQ(r.log.size(), 2u);
}

TEST_F(RoutineTest, AwaitingAHandle) {
    Runner& r = runner();
    RoutineHandle w = r.startRoutine(r.waitScaled(0.2));
    r.startRoutine(r.awaitOther(w));
    stepFrames(2);
    // The awaited routine ends in frame 2, and the waiting one resumes within that frame.
    EXPECT_EQ(r.log.back(), "other-done@2");
    // Already finished: resumes at once.
    r.startRoutine(r.awaitOther(w));
    EXPECT_EQ(r.log.back(), "other-done@2");
    // The last entry would read the same even if the second routine had logged nothing, so the
    // count is what proves it ran.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "other-done@2"), 2);
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndTimedCalls) {
    Runner& r = runner();
    int calls = 0;
    RoutineHandle h = r.startRoutine(r.waitScaled(5));
    r.invokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
    // The object lives until the end of the frame, and the first Tick is due at 0.1 s, which is
    // that very frame.
    destroy(r.gameObject());
    stepFrames(1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(calls, 1) << "the call due in the destroying frame still runs";
    stepFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, TimedCallsByName) {
    Runner& r = runner();
    std::vector<std::string> fired;
    r.invoke("Once", 0.25f, [&] { fired.push_back("once@" + std::to_string(Time::frameCount())); });
    r.invokeRepeating("Scan", 0.0f, 0.2f,
                      [&] { fired.push_back("scan@" + std::to_string(Time::frameCount())); });
    EXPECT_TRUE(r.isInvoking("Scan"));
    stepFrames(5);
    // The scan falls due at 0, 0.2 and 0.4 s, that is in frames 1, 2 and 4. The period counts from
    // the previous due time, not from the frame that fired, or the second scan would come in frame
    // 3. The single call at 0.25 s has to wait for frame 3, at 0.3 s.
    EXPECT_EQ(fired, (std::vector<std::string>{"scan@1", "scan@2", "once@3", "scan@4"}));
    r.cancelInvoke("Scan");
    EXPECT_FALSE(r.isInvoking("Scan"));
    // Without a name this asks about all calls of the component; "Once" has fired and "Scan" is
    // cancelled, so none remain.
    EXPECT_FALSE(r.isInvoking());
    stepFrames(5);
    EXPECT_EQ(fired.size(), 4u);

    // A repeating call with a period of zero is refused with an error and nothing is registered.
    r.invokeRepeating("Bad", 0.0f, 0.0f, [&] { fired.push_back("bad"); });
    EXPECT_TRUE(log().contains(LogLevel::Error, "period"));
    EXPECT_FALSE(r.isInvoking("Bad"));

    // A repeating call that cancels itself from inside its own call.
    int n = 0;
    r.invokeRepeating("Self", 0.0f, 0.1f, [&] {
        if (++n == 2) r.cancelInvoke("Self");
    });
    stepFrames(6);
    EXPECT_EQ(n, 2);
}

// Calls due in one frame fire in the order they were registered, not the order they fell due; one
// registered during the pass waits for the next frame; a cancel reaches only its own owner's calls.
TEST_F(RoutineTest, TimedCallsDueTogetherFireInRegistrationOrder) {
    Runner& a = runner();
    Runner& b = GameObject::create("B").addComponent<Runner>();
    std::vector<std::string> fired;
    const auto mark = [&](const std::string& what) {
        // The inner lambda reads the frame count when it fires, not when it is made. It copies
        // what, which ends with the outer call, and refers to fired, which outlives the calls.
        return [&fired, what] { fired.push_back(what + "@" + std::to_string(Time::frameCount())); };
    };
    a.invoke("Late", 0.25f, mark("a-late"));
    b.invoke("Early", 0.21f, mark("b-early"));
    b.invokeRepeating("Tick", 0.1f, 0.1f, mark("b-tick"));
    a.invokeRepeating("Tick", 0.1f, 0.1f, [&] {
        mark("a-tick")();
        // Registered during the pass of frame 1 with no delay, so it fires in frame 2, behind the
        // calls registered before it.
        if (Time::frameCount() == 1) a.invoke("Now", 0.0f, mark("a-now"));
    });
    stepFrames(3);
    // In frame 3, "Early" was due at 0.21 s and "Late" at 0.25 s, yet "Late" comes first because
    // it was registered first.
    EXPECT_EQ(fired, (std::vector<std::string>{"b-tick@1", "a-tick@1", "b-tick@2", "a-tick@2", "a-now@2",
                                               "a-late@3", "b-early@3", "b-tick@3", "a-tick@3"}));

    fired.clear();
    a.cancelInvoke("Tick");
    EXPECT_TRUE(b.isInvoking("Tick"));
    EXPECT_FALSE(a.isInvoking());
    stepFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b-tick@4"}));
    b.cancelInvoke();
    EXPECT_FALSE(b.isInvoking());

    // A call that drops itself and registers anew under its name runs its new self from the next frame.
    fired.clear();
    // A std::function, because a lambda held in an auto variable could not name itself in its own
    // initialiser.
    std::function<void()> again = [&] {
        mark("again")();
        a.cancelInvoke("Again");
        // The first two calls register a successor and the third does not, so the chain ends after
        // three.
        if (fired.size() < 3) a.invokeRepeating("Again", 0.0f, 0.5f, again);
    };
    a.invokeRepeating("Again", 0.0f, 0.5f, again);
    stepFrames(4);
    // Four frames have passed, so the chain starts in frame 5. Each new registration has no delay
    // and fires one frame later; the 0.5 s period never comes into play.
    EXPECT_EQ(fired, (std::vector<std::string>{"again@5", "again@6", "again@7"}));
    EXPECT_FALSE(a.isInvoking("Again"));
}

TEST_F(RoutineTest, DeactivationCancelsTimedCalls) {
    Runner& r = runner();
    int calls = 0;
    r.invoke("Later", 0.2f, [&] { ++calls; });
    r.gameObject().setActive(false);
    r.gameObject().setActive(true);
    stepFrames(5);
    // The call was due in frame 2. Switching the object back on does not restore what deactivation
    // cancelled.
    EXPECT_EQ(calls, 0);
}

}  // namespace
