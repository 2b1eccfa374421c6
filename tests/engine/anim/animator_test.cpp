/*
 * Drives an Animator through a small soldier controller and checks how parameters, triggers, exit
 * times and the any-state transition move it between states. The fixture gives the animator its
 * controller and a frame of 1/8 s, then tests set parameters and step frames, since transitions
 * and state time advance with the frame. Script places an action inside a chosen frame's update,
 * which matters for triggers because they live for a limited number of frames. Other tests check
 * damping, time scale, the log and the record of calls.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using Type = AnimatorParameterType;
using Mode = AnimatorConditionMode;

// Builds a new controller on each call, handed out as const. A test that needs a changed one has
// to copy it first.
std::shared_ptr<const AnimatorController> makeController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Soldier";
    // After name and type come the float, int and bool defaults in that order, which is why Weapon
    // passes a 0 before its 2.
    c->parameters = {{"Speed", Type::Float, 0.5f},
                     {"Grounded", Type::Bool, 0, 0, false},
                     {"Jump", Type::Trigger},
                     {"Weapon", Type::Int, 0, 2}};
    c->states = {{"Idle", 2.0f, 1, true}, {"Jump", 0.5f}, {"Attack", 1.0f, 2.0f}, {"Run", 0.8f, 1, true}};
    // An empty source name means any state. Idle to Jump needs both of its conditions at once,
    // while the two transitions with an empty condition list wait for exit time 1, the end of the
    // state.
    c->transitions = {
        {"Idle", "Jump", {{Mode::If, "Jump"}, {Mode::If, "Grounded"}}},
        {"Jump", "Idle", {}, true, 1.0f},
        {"Attack", "Idle", {}, true, 1.0f},
        {"Idle", "Run", {{Mode::Greater, "Speed", 0.6f}}},
        {"", "Attack", {{Mode::Equals, "Weapon", 3}}},
    };
    return c;
}

// Runs a scripted action in the update of a given frame, before the animator's late update.
class Script : public Component {
public:
    HUERTO_COMPONENT(Script)
    std::map<std::int64_t, std::function<void()>> at;
    // A frame without an entry does nothing. The map holds one action per frame, so a second
    // assignment to the same frame replaces the first.
    void update() override {
        auto it = at.find(Time::frameCount());
        if (it != at.end()) it->second();
    }
};

class AnimatorTest : public testing_support::EngineTest {
protected:
    AnimatorTest()
        : go(GameObject::create("Soldier")),
          anim(go.addComponent<Animator>()),
          script(go.addComponent<Script>()) {
        setFrameTime(0.125);
        anim.setController(makeController());
    }
    // Members are initialised in the order declared here, so go has to stay ahead of the two
    // components that are added to it.
    GameObject& go;
    Animator& anim;
    Script& script;
};

TEST_F(AnimatorTest, ParametersComeFromTheControllerWithDefaults) {
    ASSERT_EQ(anim.parameterCount(), 4);
    EXPECT_EQ(anim.parameters()[2].name, "Jump");
    EXPECT_TRUE(anim.hasParameter("Grounded", Type::Bool));
    EXPECT_FALSE(anim.hasParameter("Grounded", Type::Float));
    EXPECT_FALSE(anim.hasParameter("Missing", Type::Bool));
    EXPECT_FLOAT_EQ(anim.getFloat("Speed"), 0.5f);
    EXPECT_EQ(anim.getInteger("Weapon"), 2);
    // Idle is current as soon as the controller is set, before a frame has run.
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Idle"));
    anim.setController(nullptr);
    EXPECT_EQ(anim.parameterCount(), 0);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).name.empty());
    anim.setBool("Grounded", true);  // no controller: tolerated
}

TEST_F(AnimatorTest, DampedFloatApproachesWithoutOvershoot) {
    setFrameTime(1.0 / 60);
    // Speed defaults to 0.5, so it is put at 0 first to give the approach a known start.
    anim.setFloat("Speed", 0);
    float previous = 0;
    float atTenth = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        // The last two arguments are the damp time and the time passed. The call itself moves the
        // value, so no frames are stepped in this loop. Frame 6 is 0.1 s, half the damp time of
        // 0.2 s, and frame 60 is 1 s.
        anim.setFloat("Speed", 1, 0.2f, 1.0f / 60);
        const float v = anim.getFloat("Speed");
        EXPECT_GT(v, previous);
        EXPECT_LT(v, 1.0f);
        previous = v;
        if (frame == 6) atTenth = v;
    }
    EXPECT_GT(atTenth, 0.1f);  // moving, but well short after half the damp time
    EXPECT_LT(atTenth, 0.5f);
    EXPECT_GT(previous, 0.99f);  // settled after five damp times
    anim.setFloat("Speed", 0, 0, 1.0f / 60);
    EXPECT_EQ(anim.getFloat("Speed"), 0.0f);  // a damp time of 0 sets at once
}

struct TriggerCase {
    const char* name;
    int setFrame;       // the trigger is set in this frame's update
    int groundedFrame;  // Grounded becomes true in this frame's update (0: never)
    const char* stateAfter;
    bool triggerLeft;
};

// With the trigger set in frame 2, Grounded in frame 3 still finds it and leads to Jump. Grounded
// in frame 4 comes too late, and the animator stays in Idle.
TEST_F(AnimatorTest, TriggerIsConsumedByATransitionOrLapsesAfterTheNextFrame) {
    const TriggerCase cases[] = {
        {"used in its own frame", 2, 1, "Jump", false},
        {"used in the next frame", 2, 3, "Jump", false},
        {"lapsed after the next frame", 2, 4, "Idle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case starts again from Idle with default parameters, so no case
        // inherits a trigger or Grounded from the one before.
        GameObject& g = GameObject::create(c.name);
        auto& a = g.addComponent<Animator>();
        a.setController(makeController());
        auto& s = g.addComponent<Script>();
        // Case frames count from here: base + 1 is the first frame stepped below.
        const std::int64_t base = Time::frameCount();
        s.at[base + c.setFrame] = [&a] { a.setTrigger("Jump"); };
        s.at[base + c.groundedFrame] = [&a] { a.setBool("Grounded", true); };
        stepFrames(c.setFrame);
        // The trigger outlives its own frame if Grounded is still to come. If Grounded was already
        // true, the transition has used it up by now.
        EXPECT_EQ(a.isTriggerSet("Jump"), c.groundedFrame > c.setFrame);
        // Two more frames reach frame 4, the last one a case uses. Jump entered in frame 2 has
        // then run 0.25 s of its 0.5 s, so it has not yet left for Idle.
        stepFrames(2);
        EXPECT_TRUE(a.getCurrentStateInfo(0).isName(c.stateAfter));
        EXPECT_EQ(a.isTriggerSet("Jump"), c.triggerLeft);
        destroy(g);
    }
}

TEST_F(AnimatorTest, ResetTriggerClearsIt) {
    anim.setTrigger("Jump");
    anim.resetTrigger("Jump");
    // With Grounded true, the cleared trigger is the one thing keeping the animator out of Jump.
    anim.setBool("Grounded", true);
    stepFrames(1);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Idle"));
}

TEST_F(AnimatorTest, StatesAdvanceByLengthAndSpeedAndLeaveOnExitTime) {
    anim.play("Attack");  // 1 s at state speed 2: done after 0.5 s
    // Two frames are 0.25 s, times state speed 2 over a length of 1 s gives 0.5. Two more reach
    // 1.0, the exit time back to Idle.
    stepFrames(2);
    AnimatorStateInfo info = anim.getCurrentStateInfo(0);
    EXPECT_TRUE(info.isName("Attack"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    stepFrames(2);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Idle"));

    anim.speed = 0.5f;
    anim.play("Idle", 0, 0.25f);
    stepFrames(4);
    EXPECT_FLOAT_EQ(anim.getCurrentStateInfo(0).normalizedTime, 0.375f);  // 0.25 + 0.5 s * 0.5 / 2 s
    EXPECT_TRUE(anim.getCurrentStateInfo(0).loop);
    // The controller has no layer 1, and asking for it gives an empty info.
    EXPECT_TRUE(anim.getCurrentStateInfo(1).name.empty());
}

TEST_F(AnimatorTest, TimeScaleAndUnscaledMode) {
    Time::setTimeScale(0);
    stepFrames(4);
    EXPECT_EQ(anim.getCurrentStateInfo(0).normalizedTime, 0.0f);
    // Game time is still stopped here. Four unscaled frames are 0.5 s of Idle's 2 s, hence 0.25.
    anim.updateMode = AnimatorUpdateMode::UnscaledTime;
    stepFrames(4);
    EXPECT_FLOAT_EQ(anim.getCurrentStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, ConditionsOnFloatsAndIntsAndAnyState) {
    anim.setFloat("Speed", 0.7f);
    stepFrames(1);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Run"));
    anim.setInteger("Weapon", 3);  // any state -> Attack
    stepFrames(1);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Attack"));
    // Weapon is still 3, so the any-state condition still holds. One frame gives 0.125 s * 2 / 1 s
    // = 0.25, and entering Attack again would have put the time back to 0.
    stepFrames(1);  // not again from Attack to itself
    EXPECT_FLOAT_EQ(anim.getCurrentStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, MissingParametersAndStatesAreToleratedAndLogged) {
    anim.setBool("Crouch", true);
    anim.setBool("Crouch", false);
    anim.setFloat("Grounded", 1.0f);  // wrong type
    anim.setTrigger("Jump");
    anim.play("Dance");
    // Two calls with the same missing name give one log entry, so a call repeated each frame does
    // not flood the log.
    EXPECT_EQ(log().count("Crouch"), 1);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "'Grounded' is not a float"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "'Dance' is not a state"));
    EXPECT_FALSE(anim.getBool("Grounded"));
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Idle"));

    // Calls are recorded in order even when they had no effect, with known telling whether the
    // parameter was found with the right type.
    const auto& calls = anim.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, AnimatorCallKind::SetBool);
    EXPECT_EQ(calls[0].name, "Crouch");
    EXPECT_FALSE(calls[0].known);
    EXPECT_EQ(calls[2].kind, AnimatorCallKind::SetFloat);
    EXPECT_FALSE(calls[2].known);
    EXPECT_EQ(calls[3].kind, AnimatorCallKind::SetTrigger);
    EXPECT_TRUE(calls[3].known);
    EXPECT_EQ(calls[4].kind, AnimatorCallKind::Play);
    EXPECT_EQ(calls[4].name, "Dance");
}

TEST_F(AnimatorTest, ControllerWithBrokenTransitionWarnsAndSkipsIt) {
    // The added transitions name a state and a parameter that do not exist. Each is dropped whole
    // with a warning, and the rest of the controller stays in use.
    auto c = std::make_shared<AnimatorController>(*makeController());
    c->transitions.push_back({"Idle", "Fly", {}});
    c->transitions.push_back({"Idle", "Jump", {{Mode::If, "Wings"}}});
    anim.setController(c);
    EXPECT_EQ(log().count("is ignored"), 2);
    stepFrames(1);
    EXPECT_TRUE(anim.getCurrentStateInfo(0).isName("Idle"));
}

}  // namespace
