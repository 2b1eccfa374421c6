/*
 * Plays keys, mouse buttons, pointer motion and touches into a scripted device and checks what
 * Input reports once the engine has stepped. Device calls made between two frames become visible
 * only with the next step, so the tests go in the order device calls, step, expectations. Many of
 * them walk a table whose rows run on the same device, which means that each row starts from the
 * state the rows before it left; moving or removing one changes what the later ones must expect.
 * Down and up edges, mouse deltas and scroll last for a single frame, while held state and axis
 * values carry over.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineTest {
protected:
    ScriptedInput& dev() { return Input::device(); }
};

// ---- edges -------------------------------------------------------------------------------------

struct EdgeStep {
    const char* what;
    std::function<void(ScriptedInput&)> before;  // device calls before the frame
    // Expected answers of the three getters after the frame of this step.
    bool held, down, up;
};

// Takes the getters as functions so that keys and mouse buttons can go through the same loop. The
// engine is handed in because a free function cannot reach the fixture.
void runEdges(const std::vector<EdgeStep>& steps, const std::function<bool()>& held,
              const std::function<bool()>& down, const std::function<bool()>& up, Engine& eng) {
    for (const auto& s : steps) {
        // A nullptr in the table makes an empty std::function, and calling that would throw.
        if (s.before) s.before(Input::device());
        eng.step(1.0 / 60.0);
        // Adds the name of the step to failure messages, since the line numbers are the same for
        // each row.
        SCOPED_TRACE(s.what);
        EXPECT_EQ(held(), s.held);
        EXPECT_EQ(down(), s.down);
        EXPECT_EQ(up(), s.up);
    }
}

TEST_F(InputTest, KeyEdgesHoldOnlyInTheirFrame) {
    const std::vector<EdgeStep> steps = {
        {"idle", nullptr, false, false, false},
        {"pressed", [](ScriptedInput& d) { d.pressKey(KeyCode::Space); }, true, true, false},
        {"still held", nullptr, true, false, false},
        {"second press of a held key is no edge", [](ScriptedInput& d) { d.pressKey(KeyCode::Space); }, true,
         false, false},
        {"released", [](ScriptedInput& d) { d.releaseKey(KeyCode::Space); }, false, false, true},
        {"still free", nullptr, false, false, false},
        {"tapped within one frame",
         [](ScriptedInput& d) {
             // Both edges survive a tap that starts and ends between two frames, although the key
             // is never seen as held. Comparing only the held state of two frames would miss it.
             d.pressKey(KeyCode::Space);
             d.releaseKey(KeyCode::Space);
         },
         false, true, true},
        {"after the tap", nullptr, false, false, false},
    };
    runEdges(
        steps, [] { return Input::getKey(KeyCode::Space); }, [] { return Input::getKeyDown(KeyCode::Space); },
        [] { return Input::getKeyUp(KeyCode::Space); }, eng());
    EXPECT_FALSE(Input::getKey(KeyCode::E));
}

TEST_F(InputTest, MouseButtonEdgesHoldOnlyInTheirFrame) {
    const std::vector<EdgeStep> steps = {
        {"pressed", [](ScriptedInput& d) { d.pressMouseButton(1); }, true, true, false},
        {"held", nullptr, true, false, false},
        {"released and pressed again within a frame",
         [](ScriptedInput& d) {
             // The reverse of a tap: the button is held before and after, yet the frame reports
             // both an up and a down.
             d.releaseMouseButton(1);
             d.pressMouseButton(1);
         },
         true, true, true},
        {"released", [](ScriptedInput& d) { d.releaseMouseButton(1); }, false, false, true},
        {"idle", nullptr, false, false, false},
    };
    runEdges(
        steps, [] { return Input::getMouseButton(1); }, [] { return Input::getMouseButtonDown(1); },
        [] { return Input::getMouseButtonUp(1); }, eng());
    // There is no button 3: reading it gives false, and the device refuses to press it.
    EXPECT_FALSE(Input::getMouseButton(3));
    EXPECT_FALSE(dev().pressMouseButton(3));
}

// Every callback of a frame sees the state sampled at its start.
class KeyWatcher : public Component {
public:
    HUERTO_COMPONENT(KeyWatcher)
    std::vector<std::string> seen;
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }

private:
    void note(const char* phase) {
        // Records the frame number and the phase, so an edge seen late, twice or in only some of
        // the callbacks would change the list.
        if (Input::getKeyDown(KeyCode::E)) seen.push_back(std::to_string(Time::frameCount()) + ":" + phase);
    }
};

TEST_F(InputTest, EveryCallbackOfTheFrameSeesTheSameEdge) {
    auto& w = GameObject::create("w").addComponent<KeyWatcher>();
    setFrameTime(0.02);  // one fixed step per frame
    stepFrames(2);
    // Two frames have run, so the press belongs to frame 3. The two frames after it must add
    // nothing, although the key stays down.
    dev().pressKey(KeyCode::E);
    stepFrames(3);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"3:fixed", "3:update", "3:late"}));
}

// ---- mouse and pointer state -------------------------------------------------------------------

TEST_F(InputTest, MousePositionDeltaAndScrollAreFramewise) {
    dev().setMousePosition({100, 200});
    stepFrames(1);
    dev().setMousePosition({110, 195});
    // Relative motion adds to the delta without moving the pointer. The delta is the position
    // change (10, -5) plus (2, 0), which is (12, -5), while the position stays at (110, 195).
    dev().addMouseMotion({2, 0});
    dev().scroll({0, 1});
    stepFrames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 195));
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(12, -5));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 1));
    // The mouse axes are the delta times 0.1: 12 gives 1.2 and -5 gives -0.5.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.2f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), -0.5f);
    // A frame without device calls brings delta, scroll and mouse axes back to zero.
    stepFrames(1);
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, PresenceFlagsAndCursorState) {
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    // Cursor state is read back without a step in between, unlike the presence flags below, which
    // wait for the next frame.
    Cursor::setLockState(CursorLockMode::Locked);
    Cursor::setVisible(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());

    dev().setMousePresent(false);
    dev().setKeyboardPresent(false);
    EXPECT_TRUE(Input::mousePresent()) << "reported from the next frame";
    stepFrames(1);
    EXPECT_FALSE(Input::mousePresent());
    EXPECT_FALSE(Input::keyboardPresent());
    EXPECT_TRUE(Input::touchSupported());
}

// ---- touches -----------------------------------------------------------------------------------

std::string describe(const std::vector<Touch>& touches) {
    // Indexed by the numeric value of the phase, so the names have to keep the order of the enum.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const auto& t : touches) {
        if (!s.empty()) s += " ";
        // Writes a touch as finger, phase and whole-number delta, for example "0:Moved(10,-10)".
        // The cast drops fractions, so the steps use whole coordinates.
        s += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)] + "(" +
             std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
             std::to_string(static_cast<int>(t.deltaPosition.y)) + ")";
    }
    return s;
}

TEST_F(InputTest, TouchPhasesFollowTheFingers) {
    struct Step {
        std::function<void(ScriptedInput&)> before;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {[](ScriptedInput& d) {
             d.touchBegin(0, {100, 100});
         },
         "0:Began(0,0)"},
        {nullptr, "0:Stationary(0,0)"},
        {[](ScriptedInput& d) {
             // From (100, 100) to (110, 90) gives the delta (10, -10).
             d.touchMove(0, {110, 90});
             d.touchBegin(5, {500, 500});
         },
         "0:Moved(10,-10) 5:Began(0,0)"},
        {[](ScriptedInput& d) {
             // A move to the place where the finger already is counts as Stationary, not as Moved.
             d.touchMove(0, {110, 90});
         },
         "0:Stationary(0,0) 5:Stationary(0,0)"},
        {[](ScriptedInput& d) {
             // Moving and lifting in the same frame yields one entry: the phase is Ended, and the
             // delta of (10, 0) is still reported.
             d.touchMove(0, {120, 90});
             d.touchEnd(0);
             d.touchCancel(5);
         },
         "0:Ended(10,0) 5:Canceled(0,0)"},
        {nullptr, ""},
        // A tap within one frame still shows its Began; the end follows a frame later.
        {[](ScriptedInput& d) {
             d.touchBegin(2, {1, 1});
             d.touchEnd(2);
         },
         "2:Began(0,0)"},
        {[](ScriptedInput& d) {
             // The delayed end of finger 2 shares this frame with the start of finger 3.
             d.touchBegin(3, {9, 9});
         },
         "2:Ended(0,0) 3:Began(0,0)"},
        // A finger reported lifted may land again straight away; it goes to the end of the order.
        {[](ScriptedInput& d) {
             d.touchBegin(2, {4, 4});
         },
         "3:Stationary(0,0) 2:Began(0,0)"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].before) steps[i].before(dev());
        stepFrames(1);
        EXPECT_EQ(describe(Input::touches()), steps[i].expected) << "frame " << i + 1;
        EXPECT_EQ(Input::touchCount(), static_cast<int>(Input::touches().size()));
    }
    // The argument is a position in the list, not a finger id: index 1 is finger 2, which landed
    // at (4, 4).
    EXPECT_EQ(Input::getTouch(1).position, glm::vec2(4, 4));
}

TEST_F(InputTest, TouchCallsThatMakeNoSenseAreRefused) {
    // Finger 1 has not touched yet, so there is nothing to move or to end.
    EXPECT_FALSE(dev().touchMove(1, {0, 0}));
    EXPECT_FALSE(dev().touchEnd(1));
    EXPECT_TRUE(dev().touchBegin(1, {0, 0}));
    EXPECT_FALSE(dev().touchBegin(1, {5, 5})) << "already down";
    EXPECT_TRUE(dev().touchEnd(1));
    EXPECT_FALSE(dev().touchMove(1, {3, 3})) << "ending";
    EXPECT_FALSE(dev().touchCancel(1));
    EXPECT_FALSE(dev().touchBegin(1, {0, 0})) << "its end is not reported yet";
    // The first frame shows Began and the second Ended. The delta of zero shows that the refused
    // move to (3, 3) left no trace.
    stepFrames(2);
    EXPECT_EQ(describe(Input::touches()), "1:Ended(0,0)");

    // An index outside the list returns a touch with finger id -1 and logs an error.
    const Touch none = Input::getTouch(4);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_TRUE(log().contains(LogLevel::Error, "getTouch"));
}

// ---- axes and buttons --------------------------------------------------------------------------

TEST_F(InputTest, AxesMoveTowardTheHeldDirectionAndSnapOnReversal) {
    struct Step {
        std::function<void(ScriptedInput&)> before;
        int frames;
        // horizontal is the smoothed axis after the frames of the step, raw the direction of the
        // held keys: 1, -1, or 0 when none or both are down.
        float horizontal, raw;
    };
    // 3 units per second at 60 frames per second: 0.05 per frame.
    const std::vector<Step> steps = {
        {[](ScriptedInput& d) { d.pressKey(KeyCode::D); }, 1, 0.05f, 1},
        {nullptr, 9, 0.5f, 1},
        {nullptr, 30, 1.0f, 1},  // capped at 1
        {[](ScriptedInput& d) { d.releaseKey(KeyCode::D); }, 4, 0.8f, 0},
        {[](ScriptedInput& d) { d.pressKey(KeyCode::LeftArrow); }, 1, -0.05f, -1},  // snapped through 0
        {[](ScriptedInput& d) { d.pressKey(KeyCode::RightArrow); }, 1, -0.0f, 0},   // both: back toward 0
        {[](ScriptedInput& d) { d.releaseKey(KeyCode::LeftArrow); }, 2, 0.1f, 1},
    };
    // Traced through: 10 frames reach 0.5, the next 30 hit the cap of 1, and 4 frames after the
    // release leave 1 - 4 * 0.05 = 0.8. Pressing left drops that 0.8 to 0 before the first step,
    // which gives -0.05 and not 0.75.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].before) steps[i].before(dev());
        stepFrames(steps[i].frames);
        // Compared with a tolerance, because adding 0.05 over many frames gathers rounding error;
        // raw values are exact.
        EXPECT_NEAR(Input::getAxis("Horizontal"), steps[i].horizontal, 1e-4f) << "step " << i;
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), steps[i].raw) << "step " << i;
    }
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, AxesUseUnscaledTimeAndVerticalKeys) {
    // A scale of 0 would freeze an axis driven by game time. Six frames of 0.05 still bring it to
    // -0.3.
    Time::setTimeScale(0.0f);
    dev().pressKey(KeyCode::S);
    stepFrames(6);
    EXPECT_NEAR(Input::getAxis("Vertical"), -0.3f, 1e-4f);
    dev().pressKey(KeyCode::W);
    dev().releaseKey(KeyCode::S);
    // Reversing from -0.3 starts again at 0, so one frame gives 0.05.
    stepFrames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.05f, 1e-4f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputTest, FireOneIsTheLeftButtonOrLeftControl) {
    dev().pressMouseButton(0);
    stepFrames(1);
    EXPECT_TRUE(Input::getButton("Fire1"));
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    // Edges belong to the button as a whole: with the mouse already holding it, the key adds no
    // second down, and letting go of the mouse gives no up until the key is released as well.
    dev().pressKey(KeyCode::LeftControl);
    stepFrames(1);
    EXPECT_FALSE(Input::getButtonDown("Fire1")) << "already held by the mouse";
    dev().releaseMouseButton(0);
    stepFrames(1);
    EXPECT_TRUE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButtonUp("Fire1")) << "still held by the key";
    dev().releaseKey(KeyCode::LeftControl);
    stepFrames(1);
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
}

TEST_F(InputTest, UnknownNamesLogOnceAndReadZero) {
    EXPECT_EQ(Input::getAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::getAxisRaw("Jump"), 0.0f);
    EXPECT_FALSE(Input::getButton("Fire9"));
    // Both axis getters asked for the same unknown name, yet only one message is expected.
    EXPECT_EQ(log().count("no axis named 'Jump'"), 1);
    EXPECT_EQ(log().count("no button named 'Fire9'"), 1);
}

TEST(KeyCodeNames, RoundTripEveryKey) {
    // Starts at 1 because the name "None" does not map back to a key.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        // This also proves the names distinct: if two keys shared one, the lookup could return
        // only one of them and the other would fail.
        EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
    }
    EXPECT_EQ(keyCodeName(KeyCode::Alpha3), "Alpha3");
    EXPECT_EQ(keyCodeName(KeyCode::F12), "F12");
    EXPECT_EQ(keyCodeFromName("None"), std::nullopt);
    // Lookup is case sensitive.
    EXPECT_EQ(keyCodeFromName("space"), std::nullopt);
    // A value outside the known keys still gets a name, the same "None", instead of reading past
    // the table.
    EXPECT_EQ(keyCodeName(static_cast<KeyCode>(200)), "None");
}

}  // namespace
