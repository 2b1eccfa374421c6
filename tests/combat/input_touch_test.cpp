/*
 * Checks the static GameInput facade in its touch mode and its keyboard and mouse mode, first by
 * pushing values directly and then through on-screen controls worked by simulated fingers. A
 * finger event is queued on the touch device, the next frame lets the controls turn it into
 * GameInput values, and a probe component records what a consumer reads in that same frame. Events
 * must therefore be queued before stepFrames and results read after it. The facade's state is
 * static and outlives the controls, which is why the last test insists that they let go of
 * everything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "combat/GameInput.h"
#include "combat/MobileUIControls.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "support/engine_fixture.h"
#include "touch_hud.h"

namespace {

using engine::KeyCode;
using namespace combat_test;

// Reads the facade in its own per-frame step, as the game's consumers do.
class InputProbe : public engine::Component {
public:
    HUERTO_COMPONENT(InputProbe)
    struct Frame {
        // Edges and look values hold for one frame, so they are copied while that frame runs
        // instead of being asked for later.
        bool fireDown, fireUp, fireHeld, jumpDown, jumpHeld, jumpUp, aim;
        float lookX, lookY;
        glm::vec2 move;
    };
    std::vector<Frame> frames;
    void update() override {
        // The values are matched to the members of Frame by position. Most of them are bool, so a
        // swapped pair would compile and quietly record the wrong thing.
        frames.push_back({GameInput::FireDown(), GameInput::FireUp(), GameInput::FireHeld(),
                          GameInput::GetKeyDown(KeyCode::Space), GameInput::GetKey(KeyCode::Space),
                          GameInput::GetKeyUp(KeyCode::Space), GameInput::AimHeld(), GameInput::LookX(),
                          GameInput::LookY(), GameInput::MoveInput()});
    }
    // Needs at least one recorded frame, since back() on an empty vector is undefined. A test that
    // goes through hud() has one already.
    const Frame& last() const { return frames.back(); }
};

class InputTest : public testing_support::EngineTest {
protected:
    // Creates the probe on first use and returns the same one afterwards, so tests that build
    // several HUDs in a loop still have a single recorder.
    InputProbe& probe() {
        if (!probe_) probe_ = &engine::GameObject::create("Probe").addComponent<InputProbe>();
        return *probe_;
    }
    // Builds the HUD and runs one frame before any finger lands. A touch queued earlier would
    // reach controls that have not started.
    TouchHud hud() {
        TouchHud h = TouchHud::build();
        probe();
        stepFrames(1);  // the controls and the probe start
        return h;
    }
    InputProbe* probe_ = nullptr;
};

TEST_F(InputTest, OverrideSelectsTheMode) {
    EXPECT_TRUE(GameInput::IsMobile());
    GameInput::SetMobileOverride(false);
    EXPECT_FALSE(GameInput::IsMobile());
    GameInput::SetMobileOverride(true);
    EXPECT_TRUE(GameInput::IsMobile());
    // Clearing the override returns to the default mode, which is touch in these tests; it does
    // not mean keyboard and mouse.
    GameInput::ClearMobileOverride();
    EXPECT_TRUE(GameInput::IsMobile());

    // The controls' own switch forces touch mode when they start.
    GameInput::SetMobileOverride(false);
    auto& o = engine::GameObject::create("Controls");
    o.addComponent<MobileUIControls>().forzarModoMovilEnEditor = true;
    // Adding the component changes nothing yet. The switch is applied when the controls start, in
    // the next frame, and it works by setting the same override, replacing the false set above.
    EXPECT_FALSE(GameInput::IsMobile());
    stepFrames(1);
    EXPECT_TRUE(GameInput::IsMobile());
    EXPECT_TRUE(GameInput::overrideActive);
}

TEST_F(InputTest, FireEdgesAreReportedInTheirFrameOnly) {
    stepFrames(1);
    GameInput::SetFireHeld(true);
    // The repeated call must neither cancel the edge nor count as a second press.
    GameInput::SetFireHeld(true);
    EXPECT_TRUE(GameInput::FireDown());
    EXPECT_TRUE(GameInput::FireHeld());
    // The press is remembered as a frame number, and FireDown is true while that number is the
    // current frame. A repeated SetFireHeld(true) must not renew it, or holding the button would
    // look like a new press in each frame.
    const int pressed = GameInput::mobileFireDownFrame;
    stepFrames(1);
    GameInput::SetFireHeld(true);  // still held: no new edge
    EXPECT_FALSE(GameInput::FireDown());
    EXPECT_EQ(GameInput::mobileFireDownFrame, pressed);
    GameInput::SetFireHeld(false);
    EXPECT_TRUE(GameInput::FireUp());
    stepFrames(1);
    EXPECT_FALSE(GameInput::FireUp());
    EXPECT_FALSE(GameInput::FireHeld());
}

TEST_F(InputTest, NamedKeysInEachMode) {
    struct Case {
        bool touchMode;
        bool physical;
        bool onScreen;
        bool counts;
    };
    // The last column is physical || (touchMode && onScreen). A real key counts in both modes, an
    // on-screen key just in touch mode, and both together act as one key.
    const Case cases[] = {
        {true, false, false, false}, {true, true, false, true},  {true, false, true, true},
        {true, true, true, true},    {false, true, false, true}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "touch " << c.touchMode << " physical " << c.physical << " on-screen " << c.onScreen);
        if (c.touchMode)
            GameInput::ClearMobileOverride();
        else
            GameInput::SetMobileOverride(false);
        // The device press takes effect in the next frame, whereas PressKey below applies to the
        // current one. Placing one before the step and the other after it makes both edges fall
        // into the same frame; the releases follow the same order.
        if (c.physical) touchDevice().pressKey(KeyCode::R);
        stepFrames(1);
        if (c.onScreen) GameInput::PressKey(KeyCode::R);
        EXPECT_EQ(GameInput::GetKeyDown(KeyCode::R), c.counts);
        EXPECT_EQ(GameInput::GetKey(KeyCode::R), c.counts);
        EXPECT_FALSE(GameInput::GetKeyUp(KeyCode::R));

        if (c.physical) touchDevice().releaseKey(KeyCode::R);
        stepFrames(1);
        EXPECT_FALSE(GameInput::GetKeyDown(KeyCode::R));
        if (c.onScreen) GameInput::ReleaseKey(KeyCode::R);
        EXPECT_EQ(GameInput::GetKeyUp(KeyCode::R), c.counts);
        EXPECT_FALSE(GameInput::GetKey(KeyCode::R));
        // Besides checking that the release edge is gone, this frame leaves a clean state for the
        // next case, which may use the other mode.
        stepFrames(1);
        EXPECT_FALSE(GameInput::GetKeyUp(KeyCode::R));
    }
}

TEST_F(InputTest, KeyboardAndMouseModeReadsTheDevices) {
    GameInput::SetMobileOverride(false);
    // These pushed values are decoys: each differs from what the devices will report, so a facade
    // that read them in this mode would be caught.
    GameInput::SetMove(0.3f, 0.3f);
    GameInput::SetLook(5, 5);
    GameInput::SetAimHeld(true);
    GameInput::SetFireHeld(true);

    touchDevice().pressKey(KeyCode::D);
    touchDevice().pressMouseButton(0);
    touchDevice().pressMouseButton(1);
    touchDevice().addMouseMotion({20, -10});
    stepFrames(1);
    // After one frame the axis lies between 0 and the pushed 0.3, and y is 0 because no key moves
    // it. Mouse motion is scaled by 0.1, so (20, -10) reads as (2, -1).
    EXPECT_GT(GameInput::MoveInput().x, 0.0f);  // the axis ramps up from 0
    EXPECT_LT(GameInput::MoveInput().x, 0.3f);
    EXPECT_FLOAT_EQ(GameInput::MoveInput().y, 0.0f);
    EXPECT_FLOAT_EQ(GameInput::LookX(), 2.0f);
    EXPECT_FLOAT_EQ(GameInput::LookY(), -1.0f);
    EXPECT_TRUE(GameInput::FireDown());
    EXPECT_TRUE(GameInput::AimHeld());

    // The pushed fire and aim are still true here, so the false results below can only come from
    // the mouse buttons.
    touchDevice().releaseMouseButton(0);
    touchDevice().releaseMouseButton(1);
    stepFrames(1);
    EXPECT_TRUE(GameInput::FireUp());
    EXPECT_FALSE(GameInput::FireHeld());
    EXPECT_FALSE(GameInput::AimHeld());
    // Half a second at 60 frames per second is enough for the axis to reach its full value.
    stepFrames(30);
    EXPECT_FLOAT_EQ(GameInput::MoveInput().x, 1.0f);

    // Back in touch mode the pushed values are read again.
    GameInput::ClearMobileOverride();
    // The values pushed at the start were kept all along. The D key is still down, yet it does not
    // affect movement in touch mode.
    EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.3f, 0.3f));
    EXPECT_TRUE(GameInput::FireHeld());
}

TEST_F(InputTest, MoveStickFollowsItsFinger) {
    TouchHud h = hud();
    touchDevice().touchBegin(1, kMoveStick);
    stepFrames(1);
    // A finger that has just landed on the centre claims the stick but has not dragged it, so the
    // value stays zero.
    EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.0f));
    EXPECT_EQ(h.controls->moveTouchId, 1);

    // The stick has a radius of 100 pixels, so a drag of (50, -30) reads as (0.5, -0.3).
    touchDevice().touchMove(1, kMoveStick + glm::vec2(50, -30));
    stepFrames(1);
    EXPECT_NEAR(GameInput::MoveInput().x, 0.5f, 1e-5f);
    EXPECT_NEAR(GameInput::MoveInput().y, -0.3f, 1e-5f);
    EXPECT_NEAR(h.moveKnob->anchoredPosition().x, 50.0f, 1e-3f);

    // Past the radius the knob stops at the rim and the value has length 1.
    touchDevice().touchMove(1, kMoveStick + glm::vec2(300, 400));
    stepFrames(1);
    EXPECT_NEAR(glm::length(GameInput::MoveInput()), 1.0f, 1e-6f);
    // The drag (300, 400) is 500 long. Its direction (0.6, 0.8) is kept, and the knob is held at
    // 100 pixels, at (60, 80).
    EXPECT_NEAR(GameInput::MoveInput().x, 0.6f, 1e-5f);
    EXPECT_NEAR(glm::length(h.moveKnob->anchoredPosition()), 100.0f, 1e-3f);
    EXPECT_EQ(probe().last().move, GameInput::MoveInput());  // a consumer sees this frame's value

    touchDevice().touchEnd(1);
    stepFrames(1);
    EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.0f));
    // -1 means that no finger holds the stick. Letting go must also reset the value and the knob,
    // because nothing else would stop the character.
    EXPECT_EQ(h.controls->moveTouchId, -1);
    EXPECT_EQ(h.moveKnob->anchoredPosition(), glm::vec2(0.0f));
}

TEST_F(InputTest, AStickWithNoTravelReadsFullyPushedAndNeverNaN) {
    // A division by any of these radii would give infinity, a reversed direction or NaN. The stick
    // must instead return the bare direction of the drag: (30, -40) is 50 long and reads as (0.6,
    // -0.8), while the knob stays in the centre.
    for (float radio : {0.0f, -20.0f, std::nanf("")}) {
        SCOPED_TRACE(radio);
        TouchHud h = hud();
        h.controls->moveJoystickRadius = radio;
        touchDevice().touchBegin(1, kMoveStick);
        stepFrames(1);
        // No drag and no radius together is the 0 / 0 case, which must read as zero.
        EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.0f));  // no drag yet
        touchDevice().touchMove(1, kMoveStick + glm::vec2(30, -40));
        stepFrames(1);
        EXPECT_NEAR(GameInput::MoveInput().x, 0.6f, 1e-6f);
        EXPECT_NEAR(GameInput::MoveInput().y, -0.8f, 1e-6f);
        EXPECT_EQ(h.moveKnob->anchoredPosition(), glm::vec2(0.0f));
        // The finger is lifted and the HUD destroyed before the next pass, so that finger 1 can
        // land afresh and just one set of controls reads it.
        touchDevice().touchEnd(1);
        engine::destroy(*h.canvas);
        stepFrames(1);
    }
}

// An area claims a finger only where it first lands. Had the stick taken this one as it slid in,
// the last move of 60 pixels would have read as 0.6.
TEST_F(InputTest, FingerThatSlidesIntoTheStickIsIgnored) {
    TouchHud h = hud();
    touchDevice().touchBegin(4, kMoveStick + glm::vec2(400, 0));  // outside every area
    stepFrames(1);
    touchDevice().touchMove(4, kMoveStick);
    stepFrames(1);
    touchDevice().touchMove(4, kMoveStick + glm::vec2(60, 0));
    stepFrames(1);
    EXPECT_EQ(h.controls->moveTouchId, -1);
    EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.0f));
}

TEST_F(InputTest, LookStickTurnsAndHoldsFire) {
    TouchHud h = hud();
    touchDevice().touchBegin(2, kLookStick);
    stepFrames(1);
    EXPECT_TRUE(probe().last().fireDown);
    EXPECT_TRUE(probe().last().fireHeld);
    EXPECT_FLOAT_EQ(probe().last().lookX, 0.0f);

    // 10 pixels in one frame of 1/60 s: 10 / 50 * 60 * (15 / 50) = 3.6 look units.
    touchDevice().touchMove(2, kLookStick + glm::vec2(10, -10));
    stepFrames(1);
    EXPECT_FALSE(probe().last().fireDown);
    EXPECT_NEAR(probe().last().lookX, 3.6f, 1e-4f);
    EXPECT_NEAR(probe().last().lookY, -3.6f, 1e-4f);

    // Look values last one frame.
    stepFrames(1);
    EXPECT_FLOAT_EQ(probe().last().lookX, 0.0f);
    // Fire follows the presence of the finger, not its motion, so it stays on while a still finger
    // gives no look.
    EXPECT_TRUE(probe().last().fireHeld);

    touchDevice().touchEnd(2);
    stepFrames(1);
    EXPECT_TRUE(probe().last().fireUp);
    EXPECT_FALSE(probe().last().fireHeld);
    EXPECT_EQ(h.controls->lookTouchId, -1);
}

TEST_F(InputTest, FreeLookDragsWithoutGainAndYieldsToTheLookStick) {
    TouchHud h = hud();
    const glm::vec2 zone = kFreeLook;
    touchDevice().touchBegin(3, zone);
    stepFrames(1);
    EXPECT_EQ(h.controls->freeLookTouchId, 3);
    touchDevice().touchMove(3, zone + glm::vec2(10, 5));
    stepFrames(1);
    // Without the look stick's factor of 15 / 50, the same 10 pixels turn the view by 12 instead
    // of 3.6.
    EXPECT_NEAR(probe().last().lookX, 12.0f, 1e-3f);  // 10 / 50 * 60
    EXPECT_NEAR(probe().last().lookY, 6.0f, 1e-3f);
    EXPECT_FALSE(probe().last().fireHeld);  // free look never fires

    // With the look stick held its value stands, whatever the free-look finger does.
    touchDevice().touchBegin(2, kLookStick);
    stepFrames(1);
    touchDevice().touchMove(2, kLookStick + glm::vec2(10, 0));
    // The free-look finger jumps 50 pixels in the same frame, which would be worth 60 units if it
    // were read or added.
    touchDevice().touchMove(3, zone + glm::vec2(60, 5));
    stepFrames(1);
    EXPECT_NEAR(probe().last().lookX, 3.6f, 1e-4f);
    EXPECT_NEAR(probe().last().lookY, 0.0f, 1e-4f);

    // Its last position kept following, so letting go of the stick does not jump the view.
    touchDevice().touchEnd(2);
    stepFrames(1);
    // From x = 60 to x = 65 is 5 pixels, or 5 / 50 * 60 = 6 units. Had the last position stayed at
    // 10 while the stick was in charge, this would count as 55 pixels and swing the view by 66.
    touchDevice().touchMove(3, zone + glm::vec2(65, 5));
    stepFrames(1);
    EXPECT_NEAR(probe().last().lookX, 6.0f, 1e-3f);
}

TEST_F(InputTest, FingerHeldByOneStickIsNotTakenByAnother) {
    TouchHud h = hud();
    // Lay the look stick over the movement stick: a finger landing in both belongs to the first.
    h.controls->lookJoystickBase->setAnchoredPosition(kMoveStick - kScreenCentre);
    stepFrames(1);
    touchDevice().touchBegin(5, kMoveStick);
    stepFrames(1);
    // The movement stick is served first, and the look stick must skip a finger that is already
    // held. Otherwise one touch would walk, turn and fire together.
    EXPECT_EQ(h.controls->moveTouchId, 5);
    EXPECT_EQ(h.controls->lookTouchId, -1);
    EXPECT_FALSE(probe().last().fireHeld);
    touchDevice().touchMove(5, kMoveStick + glm::vec2(0, 40));
    stepFrames(1);
    EXPECT_NEAR(GameInput::MoveInput().y, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(probe().last().lookY, 0.0f);

    // A second finger in the overlap is free to go to the look stick.
    touchDevice().touchBegin(6, kMoveStick + glm::vec2(10, 10));
    stepFrames(1);
    EXPECT_EQ(h.controls->lookTouchId, 6);
    EXPECT_TRUE(probe().last().fireDown);
}

TEST_F(InputTest, PressButtonsActAsKeysInTheSameFrame) {
    hud();
    touchDevice().touchBegin(7, kJumpButton);
    // The press must reach the probe in the frame of the touch itself; a frame of delay would show
    // up here as jumpDown being false.
    stepFrames(1);
    EXPECT_TRUE(probe().last().jumpDown);
    EXPECT_TRUE(probe().last().jumpHeld);
    stepFrames(1);
    EXPECT_FALSE(probe().last().jumpDown);
    EXPECT_TRUE(probe().last().jumpHeld);
    touchDevice().touchEnd(7);
    stepFrames(1);
    EXPECT_TRUE(probe().last().jumpUp);
    EXPECT_FALSE(probe().last().jumpHeld);

    // Every interact button stands for its own key.
    touchDevice().touchBegin(8, kInteractButton);
    stepFrames(1);
    EXPECT_TRUE(GameInput::GetKeyDown(KeyCode::E));
    touchDevice().touchEnd(8);
    stepFrames(2);
    EXPECT_FALSE(GameInput::GetKey(KeyCode::E));
}

TEST_F(InputTest, ToggleButtonsHoldBetweenTaps) {
    TouchHud h = hud();
    auto tap = [&](int finger, glm::vec2 at) {
        touchDevice().touchBegin(finger, at);
        // A frame passes between landing and lifting so that the button sees the press on its own.
        // After the lift the key has to stay as the tap left it, with no finger down.
        stepFrames(1);
        touchDevice().touchEnd(finger);
        stepFrames(2);
    };
    tap(1, kSprintButton);
    EXPECT_TRUE(GameInput::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(h.controls->botonSprint.activo);
    tap(2, kSprintButton);
    EXPECT_FALSE(GameInput::GetKey(KeyCode::LeftShift));

    tap(3, kZoomButton);
    EXPECT_TRUE(GameInput::AimHeld());
    EXPECT_FALSE(GameInput::GetKey(KeyCode::None));  // the zoom record's key is not used
    tap(4, kZoomButton);
    EXPECT_FALSE(GameInput::AimHeld());
}

// Covers the different ways of holding something: a toggle with no finger on it, a pressed button
// and both sticks. The static facade would keep each of them after the controls stop, leaving the
// character running and firing. Disabling and destroying must both clear them.
TEST_F(InputTest, DisablingOrDestroyingTheControlsLetsGoOfEverything) {
    for (bool destroyIt : {false, true}) {
        SCOPED_TRACE(destroyIt ? "destroyed" : "disabled");
        TouchHud h = hud();
        touchDevice().touchBegin(1, kSprintButton);
        stepFrames(1);
        // From here only the toggle keeps LeftShift held.
        touchDevice().touchEnd(1);
        touchDevice().touchBegin(2, kJumpButton);
        touchDevice().touchBegin(3, kMoveStick);
        touchDevice().touchBegin(4, kLookStick);
        stepFrames(1);
        touchDevice().touchMove(3, kMoveStick + glm::vec2(0, 80));
        stepFrames(1);
        // The assertions make sure that there is something to release; without them the checks
        // below could pass on a HUD that never reacted.
        ASSERT_TRUE(GameInput::GetKey(KeyCode::Space));
        ASSERT_TRUE(GameInput::GetKey(KeyCode::LeftShift));
        ASSERT_TRUE(GameInput::FireHeld());
        ASSERT_GT(GameInput::MoveInput().y, 0.5f);

        if (destroyIt)
            engine::destroy(*h.canvas);
        else
            h.controls->setEnabled(false);
        stepFrames(1);
        EXPECT_FALSE(GameInput::GetKey(KeyCode::Space));
        EXPECT_FALSE(GameInput::GetKey(KeyCode::LeftShift));
        EXPECT_FALSE(GameInput::FireHeld());
        EXPECT_EQ(GameInput::MoveInput(), glm::vec2(0.0f));
        EXPECT_TRUE(GameInput::mobileKeysHeld.empty());

        // The fingers are lifted before the next pass reuses their numbers.
        for (int f : {2, 3, 4}) touchDevice().touchEnd(f);
        stepFrames(2);
        // In the destroy pass the canvas is already gone and its pointer must not be used again.
        // In the other pass it still exists and would leave a second HUD behind.
        if (!destroyIt) engine::destroy(*h.canvas);
        stepFrames(1);
    }
}

}  // namespace
