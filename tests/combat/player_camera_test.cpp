/*
 * Drives the third-person camera with pushed look, aim and movement values and checks its
 * settings, its turning, its place behind the shoulder and its shake effects. Tests that need a
 * character call spawn, which runs the first frame; that frame locks the cursor and ignores look
 * input, so later frames can be calculated exactly. Expected numbers come from rates per second at
 * 60 frames per second. Long steps let smoothed values settle, while single steps catch the rate
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "combat/GameInput.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/file_io.h"
#include "engine/math/rotation.h"
#include "player_rig.h"
#include "support/engine_fixture.h"
#include "touch_hud.h"

namespace {

using namespace combat_test;

class CameraTest : public testing_support::EngineTest {
protected:
    void writeSettings(const std::string& text) {
        // An ASSERT in a helper leaves only the helper, so after a failed write the calling test
        // still runs on.
        ASSERT_TRUE(engine::writeFileAtomic(dataDir() / "settings_mainmenu.json", text));
    }
    Player spawn() {
        buildFloor();
        mainCamera = &buildMainCamera();
        Player p = spawnPlayer(buildPlayerTemplate());
        stepFrames(1);
        return p;
    }
    engine::Transform& cam() { return mainCamera->transform(); }
    engine::Camera* mainCamera = nullptr;
};

TEST_F(CameraTest, SensitivityComesFromTheSettingsFile) {
    struct Case {
        const char* file;  // null: no file
        float expected;
    };
    // A readable file gives 1 + 99 * value with the value limited to 0..1: 0.5 gives 50.5, 7 gives
    // 100 and -3 gives 1. 200 is the camera's own setting, kept when the file is missing,
    // malformed or holds a number that cannot be used.
    const Case cases[] = {
        {nullptr, 200},
        {R"({"sensitivity01": 0.5})", 50.5f},
        {R"({"sensitivity01": 0})", 1},
        {R"({"sensitivity01": 1})", 100},
        {R"({"sensitivity01": -3})", 1},
        {R"({"sensitivity01": 7, "brightness": 1})", 100},
        {R"({"brightness": 0.2})", 50.5f},  // the field's default
        {R"({not json)", 200},
        {R"({"sensitivity01": "high"})", 200},
        {R"({"sensitivity01": 1e999})", 200},
        {R"({"sensitivity01": 1e300})", 200},  // no float holds it
        {R"([0.5])", 200},
        {"", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Removes the previous case's file; otherwise the case without a file would read it.
        std::filesystem::remove(dataDir() / "settings_mainmenu.json");
        if (c.file) writeSettings(c.file);
        auto& o = engine::GameObject::create("Cam");
        auto& camera = o.addComponent<Scr_CameraThirdPerson>();
        stepFrames(1);
        EXPECT_FLOAT_EQ(camera.sensibilidadMouse, c.expected);
        engine::destroy(o);
        stepFrames(1);
    }
    // Bad settings are an expected situation and must not fill the log.
    EXPECT_EQ(log().count(engine::LogLevel::Warning) + log().count(engine::LogLevel::Error), 0);
}

TEST_F(CameraTest, ResavedSettingsApplyWithinASecond) {
    writeSettings(R"({"sensitivity01": 0.5})");
    Player p = spawn();
    EXPECT_FLOAT_EQ(p.camera->sensibilidadMouse, 50.5f);
    stepSeconds(1.5);  // the first check re-reads the same file

    writeSettings(R"({"sensitivity01": 1})");
    const std::int64_t saved = engine::Time::frameCount();
    ASSERT_TRUE(stepUntil([&] { return p.camera->sensibilidadMouse == 100.0f; }, 120));
    // One second is 60 frames, with one more allowed for where the check falls.
    EXPECT_LE(engine::Time::frameCount() - saved, 61);

    // A broken save leaves the last good value.
    stepSeconds(1.5);
    writeSettings("garbage");
    // Long enough for at least two checks, so the broken file has certainly been looked at.
    stepSeconds(2.5);
    EXPECT_FLOAT_EQ(p.camera->sensibilidadMouse, 100.0f);
}

TEST_F(CameraTest, LookTurnsAtTheSensitivityAndPitchIsClamped) {
    Player p = spawn();
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::visible());

    // The frame that locked the cursor ignored look input; from then on 200 degrees per unit per second.
    GameInput::SetLook(1.5f, 0);
    stepFrames(1);
    // 200 * 1.5 / 60 is 5 degrees for one frame, and the character turns with the view.
    EXPECT_NEAR(p.camera->rotacionY, 200 * 1.5f / 60, 1e-3f);
    const glm::vec3 f = p.root->transform().forward();
    EXPECT_NEAR(f.x, std::sin(glm::radians(5.0f)), 1e-4f);

    GameInput::SetAimHeld(true);
    stepFrames(1);
    EXPECT_TRUE(Scr_CameraThirdPerson::EstaApuntando());
    // Aiming reduces the sensitivity to 0.7, so the same input adds 3.5 degrees and the yaw
    // reaches 8.5.
    EXPECT_NEAR(p.camera->rotacionY, 5.0f + 200 * 0.7f * 1.5f / 60, 1e-3f);
    GameInput::SetAimHeld(false);

    GameInput::SetLook(0, 30);  // up: 100 degrees per frame
    // Three frames would give 300 degrees, far past the limits. Looking up lowers the pitch, which
    // stops at -40 and, the other way, at 60.
    stepFrames(3);
    EXPECT_FLOAT_EQ(p.camera->rotacionX, -40.0f);
    GameInput::SetLook(0, -30);
    stepFrames(3);
    EXPECT_FLOAT_EQ(p.camera->rotacionX, 60.0f);
}

TEST_F(CameraTest, YawStaysWithinAFullTurn) {
    Player p = spawn();
    GameInput::SetLook(7.3f, 0);  // 24.33 degrees per frame
    float unwrapped = 0;
    for (int i = 0; i < 500; ++i) {
        stepFrames(1);
        // Keeps the plain sum, over 12000 degrees after 500 frames, as a reference. The yaw itself
        // has to be brought back into 0..360 many times on the way.
        unwrapped += 200 * 7.3f * engine::Time::deltaTime();
        ASSERT_GE(p.camera->rotacionY, 0.0f);
        ASSERT_LT(p.camera->rotacionY, 360.0f);
    }
    // The facing is the same as without the wrap.
    const glm::vec3 expected = engine::eulerToQuat({0, unwrapped, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(p.root->transform().forward(), expected), 1.0f, 1e-4f);

    // Turning left crosses 0 from above, where a bare remainder would go negative.
    GameInput::SetLook(-7.3f, 0);
    stepFrames(100);
    EXPECT_GE(p.camera->rotacionY, 0.0f);
    EXPECT_LT(p.camera->rotacionY, 360.0f);
}

TEST_F(CameraTest, CameraSitsBehindTheShoulder) {
    Player p = spawn();
    // The offsets are smoothed, so the camera needs time to settle before its position is
    // compared.
    stepSeconds(3);
    // The pivot is 1 m right of and 2 m above the character; the camera 3 m behind it.
    const glm::vec3 offset = cam().position() - p.position();
    EXPECT_NEAR(offset.x, 1.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 2.0f, 1e-3f);
    EXPECT_NEAR(offset.z, -3.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(cam().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);

    // Strafing shifts it sideways, sprinting pulls it back.
    GameInput::SetMove(1, 0);
    touchDevice().pressKey(engine::KeyCode::LeftShift);
    stepSeconds(4);
    EXPECT_NEAR(p.camera->offsetXActual, 0.4f, 1e-3f);
    EXPECT_NEAR(p.camera->offsetZActual, -3.5f, 1e-3f);
}

TEST_F(CameraTest, WallsPullTheCameraIn) {
    Player p = spawn();
    stepSeconds(3);
    ASSERT_NEAR(p.camera->distanciaActualCamara, 3.0f, 1e-3f);

    // A slab behind the shoulder only, clear of the character's capsule.
    auto& wall = engine::GameObject::create("Wall");
    // The slab covers x from 0.6 to 1.4 and its near face is at z = -1.5, so it blocks the
    // camera's path but not the character.
    wall.transform().setPosition({1, 3.5f, -1.6f});
    wall.addComponent<engine::BoxCollider>().setSize({0.8f, 2, 0.2f});
    stepFrames(1);
    // Sphere of 0.2 from z = 0 toward the face at z = -1.5: hit at 1.3; the distance follows at 15 per
    // second.
    EXPECT_NEAR(p.camera->distanciaActualCamara, 3.0f + (1.3f - 3.0f) * 0.25f, 2e-3f);
    stepSeconds(2);
    EXPECT_NEAR(p.camera->distanciaActualCamara, 1.3f, 2e-3f);
    EXPECT_NEAR(cam().position().z - p.position().z, -1.3f, 2e-3f);

    // Never closer than 0.3 m.
    wall.transform().setPosition({1, 3.5f, -0.35f});
    stepSeconds(2);
    EXPECT_NEAR(p.camera->distanciaActualCamara, 0.3f, 1e-3f);

    // Triggers do not count.
    wall.getComponent<engine::BoxCollider>()->isTrigger = true;
    stepSeconds(2);
    EXPECT_NEAR(p.camera->distanciaActualCamara, 3.0f, 1e-3f);
}

TEST_F(CameraTest, RecoilClimbsToItsCeilingAndRecovers) {
    Player p = spawn();
    stepFrames(2);
    p.camera->TriggerRecoil(6);
    p.camera->TriggerRecoil(6);
    EXPECT_FLOAT_EQ(p.camera->recoilPitchObjetivo, 12.0f);
    // 12 + 6 would be 18 and is cut to 15. The negative kick below likewise stops at 0 and does
    // not pull the view down.
    p.camera->TriggerRecoil(6);
    EXPECT_FLOAT_EQ(p.camera->recoilPitchObjetivo, 15.0f);
    p.camera->TriggerRecoil(-40);
    EXPECT_FLOAT_EQ(p.camera->recoilPitchObjetivo, 0.0f);
    p.camera->TriggerRecoil(15);

    stepFrames(1);
    // Rises by at most 35 degrees per second; the target decays at 6 per second.
    EXPECT_NEAR(p.camera->recoilPitchActual, 35.0f / 60, 1e-4f);
    // One frame takes away 6 / 60 of the target, from 15 to 13.5, while the visible recoil is
    // still climbing towards it at 35 / 60, about 0.58 degrees.
    EXPECT_NEAR(p.camera->recoilPitchObjetivo, 15.0f * (1 - 0.1f), 1e-4f);
    EXPECT_GT(cam().forward().y, 0.0f);  // the view rises

    stepSeconds(3);
    EXPECT_LT(p.camera->recoilPitchActual, 0.1f);
    EXPECT_GE(p.camera->recoilPitchObjetivo, 0.0f);

    p.camera->invertirDireccionRecoil = true;
    p.camera->TriggerRecoil(15);
    stepFrames(10);
    EXPECT_LT(cam().forward().y, 0.0f);
}

TEST_F(CameraTest, ANegativeRecoilCeilingAllowsNoRecoil) {
    Player p = spawn();
    p.camera->recoilPitchMax = -5;
    // With a ceiling of -5 the range 0..-5 is upside down. The floor of 0 must win, or a kick
    // would push the view the wrong way.
    p.camera->TriggerRecoil(6);
    EXPECT_FLOAT_EQ(p.camera->recoilPitchObjetivo, 0.0f);
}

TEST_F(CameraTest, HitJoltsDoNotAddUp) {
    Player p = spawn();
    // Two jolts in a row must leave 3 degrees of roll and 1 of pitch, not 6 and 2. The direction
    // may differ between jolts, so sizes are compared, and roll and pitch must share their sign.
    for (int i = 0; i < 6; ++i) {
        p.camera->TriggerHitShake();
        p.camera->TriggerHitShake();
        EXPECT_FLOAT_EQ(std::abs(p.camera->hitRollActual), 3.0f);
        EXPECT_FLOAT_EQ(std::abs(p.camera->hitPitchActual), 1.0f);
        EXPECT_EQ(p.camera->hitRollActual > 0, p.camera->hitPitchActual > 0);
    }
    const float roll = p.camera->hitRollActual;
    stepFrames(1);
    // Decays by 2 / 60 of its value per frame, from 3 to 2.9 degrees.
    EXPECT_NEAR(p.camera->hitRollActual, roll * (1 - 2.0f / 60), 1e-4f);
}

TEST_F(CameraTest, ExplosionShakeFadesAndIsReplaced) {
    Player p = spawn();
    // A shake with no duration and one with no strength must both leave the offset at zero; the
    // first would otherwise risk a division by zero.
    p.camera->TriggerExplosionShake(0, 1);
    p.camera->TriggerExplosionShake(1, 0);
    stepFrames(1);
    EXPECT_EQ(p.camera->explosionShakeOffset, glm::vec3(0.0f));

    p.camera->TriggerExplosionShake(1, 0.5f);
    EXPECT_LE(std::abs(p.camera->explosionShakeOffset.x), 0.5f);
    stepSeconds(0.5);
    // Half of the 0.5 strength is 0.25, with a little room for where the last frame falls.
    EXPECT_LE(std::abs(p.camera->explosionShakeOffset.x), 0.26f);  // faded to half
    EXPECT_NE(p.camera->explosionShakeOffset, glm::vec3(0.0f));
    EXPECT_EQ(p.camera->explosionShakeOffset.z, 0.0f);

    p.camera->TriggerExplosionShake(1, 2);  // replaces: a full second from now
    // At 0.75 s the first shake would long be over, so a remaining offset belongs to the new one.
    // At 1.1 s that has ended too and the offset must be exactly zero.
    stepSeconds(0.75);
    EXPECT_NE(p.camera->explosionShakeOffset, glm::vec3(0.0f));
    stepSeconds(0.35);
    EXPECT_EQ(p.camera->explosionShakeOffset, glm::vec3(0.0f));
}

TEST_F(CameraTest, FreeCursorFreezesTheView) {
    Player p = spawn();
    GameInput::SetAimHeld(true);
    stepFrames(1);
    p.camera->ConfigurarMouse(false);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::visible());
    // Aim is released and look is pushed while the cursor is free; neither may reach the camera,
    // so it keeps its position and its aim flag.
    GameInput::SetAimHeld(false);
    GameInput::SetLook(3, 3);
    const glm::vec3 at = cam().position();
    stepFrames(10);
    EXPECT_FLOAT_EQ(p.camera->rotacionY, 0.0f);
    EXPECT_EQ(cam().position(), at);
    EXPECT_TRUE(Scr_CameraThirdPerson::EstaApuntando());  // keeps its last value

    // The first frame after locking again ignores look input.
    p.camera->ConfigurarMouse(true);
    stepFrames(1);
    EXPECT_FLOAT_EQ(p.camera->rotacionY, 0.0f);
    stepFrames(1);
    // 200 * 3 / 60 is 10 degrees, the full rate, so the stale aim flag has been refreshed as well;
    // while aiming it would be 7.
    EXPECT_NEAR(p.camera->rotacionY, 10.0f, 1e-3f);

    // Nor does it run at time scale 0.
    engine::Time::setTimeScale(0);
    stepFrames(5);
    EXPECT_NEAR(p.camera->rotacionY, 10.0f, 1e-3f);
}

}  // namespace
