#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "combat/GameInput.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "player_rig.h"
#include "support/engine_fixture.h"
#include "touch_hud.h"

namespace {

using namespace combat_test;
using engine::KeyCode;

// Back on the ground after a jump (the probe also sees the floor in the first frames going up).
bool landed(const Player& p) { return p.movement->isGrounded && p.movement->velocityG.y < 0; }

class MovementTest : public testing_support::EngineTest {
protected:
    // A grounded player facing +Z, with the cursor locked by its camera.
    Player standingPlayer(bool withCamera = true) {
        buildFloor();
        buildMainCamera();
        PlayerTemplate t = buildPlayerTemplate(withCamera);
        Player p = spawnPlayer(t);
        if (!withCamera) engine::Cursor::setLockState(engine::CursorLockMode::Locked);
        stepFrames(5);  // start, settle on the floor
        return p;
    }

    // Horizontal distance covered in `frames` frames with the move input held.
    glm::vec3 walk(Player& p, glm::vec2 input, int frames) {
        const glm::vec3 from = p.position();
        GameInput::SetMove(input.x, input.y);
        stepFrames(frames);
        GameInput::SetMove(0, 0);
        glm::vec3 d = p.position() - from;
        d.y = 0;
        return d;
    }
};

TEST_F(MovementTest, SpeedsFollowInputSprintAndAim) {
    Player p = standingPlayer();
    ASSERT_TRUE(p.movement->isGrounded);
    struct Case {
        const char* name;
        glm::vec2 input;
        bool sprint;
        bool aim;
        glm::vec3 perSecond;
    };
    const float diag = 5.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"walk", {0, 1}, false, false, {0, 0, 5}},
        {"strafe", {1, 0}, false, false, {5, 0, 0}},
        {"backwards at half speed", {0, -1}, false, false, {0, 0, -2.5f}},
        {"aiming halves", {0, 1}, false, true, {0, 0, 2.5f}},
        {"aiming backwards", {0, -1}, false, true, {0, 0, -1.25f}},
        {"sprint times seven", {0, 1}, true, false, {0, 0, 35}},
        {"diagonal past 1 is normalised", {1, 1}, false, false, {diag, 0, diag}},
        {"half stick", {0, 0.5f}, false, false, {0, 0, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sprint) touchDevice().pressKey(KeyCode::LeftShift);
        GameInput::SetAimHeld(c.aim);
        stepFrames(1);  // the camera publishes aiming in its step
        const glm::vec3 d = walk(p, c.input, 60);
        EXPECT_NEAR(d.x, c.perSecond.x, 0.02f);
        EXPECT_NEAR(d.z, c.perSecond.z, 0.02f);
        EXPECT_EQ(p.movement->isSprinting, c.sprint);
        if (c.sprint) touchDevice().releaseKey(KeyCode::LeftShift);
        GameInput::SetAimHeld(false);
        stepFrames(1);
    }
}

TEST_F(MovementTest, WalksAlongItsOwnFacing) {
    Player p = standingPlayer(false);
    p.root->transform().setRotation(engine::eulerToQuat({0, 90, 0}));  // facing +X
    const glm::vec3 d = walk(p, {0, 1}, 60);
    EXPECT_NEAR(d.x, 5.0f, 0.02f);
    EXPECT_NEAR(d.z, 0.0f, 0.02f);
    EXPECT_TRUE(p.movement->isWalkingInput);
}

TEST_F(MovementTest, StatsPushTheDefinitionsSpeed) {
    Player p = standingPlayer();
    p.stats->playerStatsData->speed = 8;
    p.movement->speed = 1;  // overwritten every frame
    const glm::vec3 d = walk(p, {0, 1}, 30);
    EXPECT_NEAR(d.z, 4.0f, 0.02f);
    EXPECT_FLOAT_EQ(p.movement->gravity, -9.81f);
}

TEST_F(MovementTest, JumpStartsAtTheHeightsSpeed) {
    Player p = standingPlayer();
    touchDevice().pressKey(KeyCode::Space);
    stepFrames(1);
    // sqrt(-9.81 * 5 * -2) = sqrt(98.1)
    EXPECT_NEAR(p.movement->velocityG.y, std::sqrt(98.1f), 1e-4f);
    touchDevice().releaseKey(KeyCode::Space);
    stepFrames(20);
    EXPECT_FALSE(p.movement->isGrounded);
    EXPECT_GT(p.position().y, 2.0f);

    // Pressing again in the air does nothing.
    const float vy = p.movement->velocityG.y;
    touchDevice().pressKey(KeyCode::Space);
    stepFrames(1);
    EXPECT_NEAR(p.movement->velocityG.y, vy - 9.81f / 60, 1e-3f);
    touchDevice().releaseKey(KeyCode::Space);

    // Landing: the first grounded frame takes a jump pressed in it (the probe reaches 0.3 m below the feet).
    ASSERT_TRUE(stepUntil([&] { return landed(p); }, 300));
    EXPECT_LT(p.position().y, 1.0f + 0.3f);
    touchDevice().pressKey(KeyCode::Space);
    stepFrames(1);
    EXPECT_NEAR(p.movement->velocityG.y, std::sqrt(98.1f), 1e-4f);
}

TEST_F(MovementTest, JumpSpeedIsNeverNaN) {
    Player p = standingPlayer(false);
    p.stats->playerStatsData = nullptr;  // nothing overwrites the values below
    struct Case {
        float gravity, height, multiplier, expected;
    };
    const Case cases[] = {{-9.81f, 5, 1, std::sqrt(98.1f)},
                          {-9.81f, 5, 1.8f, std::sqrt(9.81f * 5 * 1.8f * 2)},
                          {9.81f, 5, 1, 0},
                          {-9.81f, -1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "gravity " << c.gravity << " height " << c.height << " x" << c.multiplier);
        ASSERT_TRUE(stepUntil([&] { return landed(p); }, 600));
        p.movement->gravity = c.gravity;
        p.movement->jumpHeight = c.height;
        p.movement->jumpMultiplier = c.multiplier;
        touchDevice().pressKey(KeyCode::Space);
        stepFrames(1);
        touchDevice().releaseKey(KeyCode::Space);
        EXPECT_FALSE(std::isnan(p.movement->velocityG.y));
        EXPECT_NEAR(p.movement->velocityG.y, c.expected, 1e-3f);
        p.movement->gravity = -9.81f;
        stepFrames(1);
    }
}

TEST_F(MovementTest, FreeCursorOrZeroTimeScaleFreezesTheCharacter) {
    Player p = standingPlayer();
    // Lifted off the floor so that falling would show.
    p.root->transform().setPosition({0, 4, 0});
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    const glm::vec3 held = p.position();
    GameInput::SetMove(0, 1);
    stepFrames(30);
    EXPECT_EQ(p.position(), held);

    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Time::setTimeScale(0);
    stepFrames(30);
    EXPECT_EQ(p.position(), held);

    engine::Time::setTimeScale(1);
    stepFrames(10);
    EXPECT_GT(p.position().z, held.z);
    EXPECT_LT(p.position().y, held.y);
}

TEST_F(MovementTest, LockedMovementOnlyFalls) {
    Player p = standingPlayer(false);
    p.root->transform().setPosition({0, 4, 0});
    p.movement->bloqueoMovimiento.bloquear(MotivoDeBloqueo::Externo);
    GameInput::SetMove(0, 1);
    stepFrames(30);
    EXPECT_NEAR(p.position().z, 0.0f, 1e-4f);
    EXPECT_LT(p.position().y, 4.0f);
    EXPECT_FALSE(p.movement->isWalkingInput);
    // Gravity kept building up while locked: the first full step on the ground resets it.
    ASSERT_TRUE(stepUntil([&] { return p.position().y < 1.1f; }, 300));
    p.movement->bloqueoMovimiento.liberar(MotivoDeBloqueo::Externo);
    GameInput::SetMove(0, 0);
    stepFrames(2);
    EXPECT_NEAR(p.movement->velocityG.y, -2.0f - 9.81f / 60, 1e-3f);
}

TEST_F(MovementTest, LocomotionParametersReachTheAnimator) {
    Player p = standingPlayer(false);
    GameInput::SetMove(0.5f, 1);
    p.movement->speedMultiplier = 2;
    stepFrames(60);
    EXPECT_TRUE(p.animator->getBool("isWalking"));
    EXPECT_NEAR(p.animator->getFloat("moveX"), 0.5f / std::sqrt(1.25f), 0.02f);
    EXPECT_NEAR(p.animator->getFloat("moveZ"), 1.0f / std::sqrt(1.25f), 0.02f);
    EXPECT_FLOAT_EQ(p.animator->speed, 2.0f);
    GameInput::SetMove(0, 0);
    stepFrames(1);
    EXPECT_FALSE(p.animator->getBool("isWalking"));
    EXPECT_FLOAT_EQ(p.animator->speed, 1.0f);

    touchDevice().pressKey(KeyCode::Space);
    ASSERT_TRUE(stepUntil([&] { return !p.movement->isGrounded; }, 30));
    EXPECT_TRUE(p.animator->getBool("isSaltando"));
    EXPECT_FALSE(p.animator->getBool("isCayendo"));
    touchDevice().releaseKey(KeyCode::Space);
    ASSERT_TRUE(stepUntil([&] { return p.animator->getBool("isCayendo"); }, 120));
    EXPECT_LT(p.movement->velocityG.y, 0.0f);
    ASSERT_TRUE(stepUntil([&] { return landed(p); }, 300));
    stepFrames(1);
    EXPECT_FALSE(p.animator->getBool("isSaltando"));
    EXPECT_FALSE(p.animator->getBool("isCayendo"));

    p.movement->ResetAnimatorAIdle();
    EXPECT_FLOAT_EQ(p.animator->getFloat("moveZ"), 0.0f);
}

TEST_F(MovementTest, JumpSoundDoesNotRestartWhilePlaying) {
    Player p = standingPlayer();
    auto clip = engine::AudioClip::create("boing", 2.0f);
    p.stats->playerStatsData->jumpSounds = {clip};
    auto& audio = eng().service<engine::AudioSystem>();
    auto jump = [&] {
        ASSERT_TRUE(stepUntil([&] { return landed(p); }, 600));
        touchDevice().pressKey(KeyCode::Space);
        stepFrames(1);
        touchDevice().releaseKey(KeyCode::Space);
    };
    jump();
    EXPECT_EQ(audio.countCalls(engine::AudioCallKind::OneShot, "boing"), 1);
    EXPECT_TRUE(p.movement->isJumpSoundPlaying);
    jump();  // about 1.9 s of flight later: the clip has not ended
    EXPECT_EQ(audio.countCalls(engine::AudioCallKind::OneShot, "boing"), 1);
    stepFrames(60);
    EXPECT_FALSE(p.movement->isJumpSoundPlaying);
    jump();
    EXPECT_EQ(audio.countCalls(engine::AudioCallKind::OneShot, "boing"), 2);
}

TEST_F(MovementTest, JumpSoundFlagClearsWithTheCursorFreeAndWithoutASource) {
    Player p = standingPlayer();
    p.movement->isJumpSoundPlaying = true;
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    stepFrames(1);
    EXPECT_FALSE(p.movement->isJumpSoundPlaying);

    // Hyper mode without an own source: the cue goes to the ability sounds and the flag must not stick.
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    p.movement->audioSource = nullptr;
    auto& sounds = p.root->addComponent<Scr_AbilitySoundManager>();
    p.movement->ActivarModoHiper(&sounds);
    EXPECT_TRUE(p.movement->IsHiperActivo());
    p.movement->isJumpSoundPlaying = true;
    stepFrames(1);
    EXPECT_FALSE(p.movement->isJumpSoundPlaying);
    p.movement->DesactivarModoHiper();
    EXPECT_FALSE(p.movement->hiperActivo);
    EXPECT_FALSE(p.movement->soundManager);
}

// Ten seconds of scripted touches: walk, back off, then sprint with the on-screen toggle.
TEST_F(MovementTest, TouchDrivenRunEndsWhereTheSpeedsSay) {
    TouchHud::build();
    Player p = standingPlayer();
    ASSERT_NEAR(p.position().z, 0.0f, 1e-4f);
    const int second = 60;
    const std::int64_t startFrame = engine::Time::frameCount();

    touchDevice().touchBegin(1, kMoveStick);
    stepFrames(1);                                               // lands: no motion yet
    touchDevice().touchMove(1, kMoveStick + glm::vec2(0, 150));  // past the rim: full forward
    stepFrames(4 * second);
    touchDevice().touchMove(1, kMoveStick + glm::vec2(0, -100));  // full back
    stepFrames(2 * second);
    touchDevice().touchMove(1, kMoveStick + glm::vec2(0, 100));
    touchDevice().touchBegin(2, kSprintButton);
    stepFrames(1);
    touchDevice().touchEnd(2);
    stepFrames(3 * second - 1);
    touchDevice().touchEnd(1);
    stepFrames(second - 1);  // standing still for the rest of the ten seconds
    EXPECT_EQ(engine::Time::frameCount() - startFrame, 10 * second);

    // 4 s at 5 m/s, 2 s at 2.5 m/s backwards, 3 s at 35 m/s.
    const float expected = 4 * 5.0f - 2 * 2.5f + 3 * 35.0f;
    EXPECT_NEAR(p.position().z, expected, 0.2f);
    EXPECT_NEAR(p.position().x, 0.0f, 0.05f);
    EXPECT_NEAR(p.position().y, 1.0f, 0.1f);
    EXPECT_TRUE(p.movement->isSprinting);  // the toggle still holds the key
    EXPECT_FALSE(p.movement->isWalkingInput);
}

}  // namespace

namespace {

// The launch speed of a jump is sqrt(-2 g h) for a falling gravity and a positive height, and 0 (never
// NaN) for any other pair, infinite and NaN values included.
TEST(PlayerMovementJump, TheJumpSpeedIsNeverNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Caso {
        float gravedad, multiplicador, altura, esperado;
    };
    const Caso casos[] = {
        {-9.81f, 1, 2, std::sqrt(2 * 9.81f * 2)},
        {-9.81f, 2, 2, std::sqrt(2 * 9.81f * 4)},
        {9.81f, 1, 2, 0},    // gravity upwards
        {-9.81f, 1, -2, 0},  // a negative height
        {0, 1, inf, 0},      // 0 x infinity
        {-9.81f, 1, inf, 0},
        {nan, 1, 2, 0},
        {-9.81f, nan, 2, 0},
    };
    for (const Caso& c : casos) {
        const float v = Scr_PlayerMovement::VelocidadDeSalto(c.gravedad, c.multiplicador, c.altura);
        EXPECT_FALSE(std::isnan(v));
        EXPECT_FLOAT_EQ(v, c.esperado) << c.gravedad << " " << c.multiplicador << " " << c.altura;
    }
}

}  // namespace
