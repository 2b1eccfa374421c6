// The room-code prototype's character controller on its owner's machine: raw-axis speeds, sprint, aim,
// jump, the pitch clamp and the camera placement; and what a copy that is not the owner's does.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/player_rig.h"
#include "content/scenes/sala_por_codigo.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/net/room_view.h"
#include "netplay/Scr_PlayerMovementMP.h"
#include "support/engine_fixture.h"

namespace netplay_test {
namespace {

using engine::KeyCode;

// Drives the character controller with scripted keys and mouse motion over stepped frames, then
// reads back its position and public state. The constructor must run first, since it registers the
// scenes that supply the player template and builds the floor and camera. Most tests call spawn()
// for a settled character and velocity() to measure its movement; the copy test instantiates
// directly because it has to set a field before the first frame.
class PrototypeControllerTest : public testing_support::EngineTest {
protected:
    PrototypeControllerTest() {
        content::RegistrarSalaPorCodigo(eng());
        combat_test::buildFloor();
        camera = &combat_test::buildMainCamera().transform();
    }

    // The shipped character as the room service spawns it, owned here or not.
    Scr_PlayerMovementMP& spawn(bool mine) {
        engine::GameObject& o = engine::instantiate(*eng().loadResource(content::kPlantillaJugadorMP),
                                                    {0, 1.1f, 0}, glm::quat(1, 0, 0, 0));
        // Ownership is assigned before any frame is stepped, so the controller's start already
        // knows whether the character is its own.
        o.getComponent<engine::RoomView>()->assign(1, 1, mine);
        stepFrames(10);  // start, settle on the floor
        return *o.getComponent<Scr_PlayerMovementMP>();
    }
    static engine::ScriptedInput& device() { return engine::Input::device(); }

    // Ground covered per second once the held keys' axes have reached full value.
    glm::vec3 velocity(Scr_PlayerMovementMP& p, std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) device().pressKey(k);
        // Half a second lets the axes finish ramping up, so the slower first frames stay out of
        // the measurement.
        stepFrames(30);
        const glm::vec3 from = p.transform().position();
        // Sixty frames are one second, so the displacement reads directly as a speed: 5 units
        // covered means 5 units per second.
        stepFrames(60);
        glm::vec3 d = p.transform().position() - from;
        for (KeyCode k : keys) device().releaseKey(k);
        // The axes fall back to rest here; otherwise leftover input would leak into the next case,
        // which reuses the same character.
        stepFrames(30);
        d.y = 0;
        return d;
    }

    engine::Transform* camera = nullptr;
};

TEST_F(PrototypeControllerTest, SpeedsFollowTheRawAxes) {
    Scr_PlayerMovementMP& p = spawn(true);
    ASSERT_TRUE(p.isGrounded);
    const struct {
        const char* what;
        std::initializer_list<KeyCode> keys;
        bool aim;
        glm::vec3 perSecond;
    } cases[] = {
        {"forward", {KeyCode::W}, false, {0, 0, 5}},
        {"strafe", {KeyCode::D}, false, {5, 0, 0}},
        {"backward at half speed", {KeyCode::S}, false, {0, 0, -2.5f}},
        {"sprint times seven", {KeyCode::W, KeyCode::LeftShift}, false, {0, 0, 35}},
        {"aiming halves", {KeyCode::W}, true, {0, 0, 2.5f}},
        {"a diagonal is not normalised", {KeyCode::W, KeyCode::D}, false, {5, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.aim) device().pressMouseButton(1);
        const glm::vec3 v = velocity(p, c.keys);
        if (c.aim) device().releaseMouseButton(1);
        EXPECT_NEAR(v.x, c.perSecond.x, 0.05f);
        EXPECT_NEAR(v.z, c.perSecond.z, 0.05f);
    }
    // With both axes at full, the speed is the square root of 5² + 5², about 7.07, against 5 for
    // forward alone.
    EXPECT_GT(glm::length(velocity(p, {KeyCode::W, KeyCode::D})), glm::length(velocity(p, {KeyCode::W})));
}

TEST_F(PrototypeControllerTest, JumpTakesTheSpeedOfItsHeightAndOnlyFromTheGround) {
    Scr_PlayerMovementMP& p = spawn(true);
    device().pressKey(KeyCode::Space);
    stepFrames(1);
    device().releaseKey(KeyCode::Space);
    // Take-off speed for a height of 5 under gravity 9.81 is the square root of 98.1, about 9.9.
    // It is read after a single frame, before gravity has reduced it.
    EXPECT_FLOAT_EQ(p.velocityG.y, std::sqrt(2 * 9.81f * 5));
    stepFrames(20);
    EXPECT_FALSE(p.isGrounded);
    const float rising = p.velocityG.y;
    device().pressKey(KeyCode::Space);
    stepFrames(1);
    device().releaseKey(KeyCode::Space);
    // Gravity can only lower the value between the two readings, while a second jump would set it
    // back to about 9.9, above the earlier reading.
    EXPECT_LT(p.velocityG.y, rising) << "no second jump in the air";
}

TEST_F(PrototypeControllerTest, PitchIsClampedAndTheCameraFollowsTheOffset) {
    Scr_PlayerMovementMP& p = spawn(true);
    // The huge motions overshoot both limits, which are not symmetric: negative motion stops at 60
    // and positive motion at -40.
    for (float dy : {-100000.0f, 100000.0f}) {
        device().addMouseMotion({0, dy});
        stepFrames(1);
        EXPECT_FLOAT_EQ(p.rotacionX, dy < 0 ? 60.0f : -40.0f);
    }
    // Pitch is still at its -40 limit from the loop, so this sideways motion checks the camera
    // with both angles in play.
    device().addMouseMotion({300, 0});
    stepFrames(1);
    const glm::quat q = engine::eulerToQuat({p.rotacionX, p.rotacionY, 0});
    EXPECT_NEAR(glm::distance(camera->position(), p.transform().position() + q * p.offsetCamara), 0, 1e-3f);
    EXPECT_NEAR(glm::dot(camera->rotation(), q), 1, 1e-4f);
}

TEST_F(PrototypeControllerTest, AnotherPlayersCopyDoesNothingAndSwitchesItsCameraOff) {
    engine::GameObject& o = engine::instantiate(*eng().loadResource(content::kPlantillaJugadorMP),
                                                {0, 1.1f, 0}, glm::quat(1, 0, 0, 0));
    // Set before the first frame, so that the controller's start finds this camera and can switch
    // it off.
    o.getComponent<Scr_PlayerMovementMP>()->camaraTransform = camera;
    stepFrames(10);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    const glm::vec3 at = o.transform().position();
    velocity(*o.getComponent<Scr_PlayerMovementMP>(), {KeyCode::W});
    EXPECT_EQ(o.transform().position(), at);
}

TEST_F(PrototypeControllerTest, WithoutItsReferencesItWarnsAndStays) {
    engine::GameObject& t = *eng().loadResource(content::kPlantillaJugadorMP);
    // This edits the loaded template itself, before spawn() instantiates it, so the new character
    // starts without its ground check. One missing reference is enough for the warning, though its
    // text names two.
    t.getComponent<Scr_PlayerMovementMP>()->groundCheck = nullptr;
    Scr_PlayerMovementMP& p = spawn(true);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "lacks its ground check or character controller"));
    const glm::vec3 at = p.transform().position();
    velocity(p, {KeyCode::W});
    EXPECT_EQ(p.transform().position(), at);
}

}  // namespace
}  // namespace netplay_test
