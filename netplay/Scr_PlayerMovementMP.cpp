/*
 * Moves a character and its camera from local input on the machine that owns the room view. At
 * start a foreign copy switches off its assigned camera, and an owner without its ground check or
 * controller is parked through sinReferencias_. Each update moves the character before the camera,
 * so the camera follows the position just reached, while the yaw and aim flag set by the camera
 * step shape the next frame's movement. velocityG carries the vertical speed between frames.
 */
#include "netplay/Scr_PlayerMovementMP.h"

#include <algorithm>
#include <cmath>

#include "combat/OrbitaDeCamara.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_PlayerMovement.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

void Scr_PlayerMovementMP::start() {
    characterController = getComponent<engine::CharacterController>();
    if (!audioSource) audioSource = getComponent<engine::AudioSource>();
    if (!isMine()) {
        // The fallback to the main camera comes after this branch, so a foreign copy without an
        // assigned camera leaves the scene's main one alone.
        if (engine::Transform* cam = camaraTransform.get()) cam->gameObject().setActive(false);
        return;
    }
    if (!groundCheck || !characterController) {
        engine::Log::warning("Scr_PlayerMovementMP on '" + gameObject().name +
                             "' lacks its ground check or character controller; it will not move");
        sinReferencias_ = true;
    }
    if (!camaraTransform)
        if (engine::Camera* main = engine::Camera::main()) camaraTransform = &main->transform();
    if (const auto s = LectorDeSensibilidad::Leer(sensibilidadMin, sensibilidadMax)) sensibilidadMouse = *s;
    ConfigurarMouse(true);
}

void Scr_PlayerMovementMP::update() {
    if (sinReferencias_ || !isMine() || engine::Time::timeScale() == 0) return;
    if (const auto s = settings_.Revisar(engine::Time::unscaledDeltaTime(), sensibilidadMin, sensibilidadMax))
        sensibilidadMouse = *s;
    const float dt = engine::Time::deltaTime();
    // Gravity is part of the movement step, so a free cursor also halts a jump in mid-air; it
    // resumes with the speed it had.
    if (engine::Cursor::lockState() == engine::CursorLockMode::Locked) {
        movementStep(dt);
        cameraStep(dt);
    }
    // Tested outside the cursor check, so the flag clears even while the cursor is free.
    if (isJumpSoundPlaying && audioSource && Scr_PlayerMovement::SonidoDeSaltoTermino(audioSource.get()))
        isJumpSoundPlaying = false;
}

void Scr_PlayerMovementMP::movementStep(float dt) {
    if (!canMove) {
        applyGravity(dt);
        return;
    }
    isGrounded = engine::Physics::checkSphere(groundCheck->position(), sphereRadius, groundMask);
    // A small downward speed keeps the character pressed to the ground, where gravity would
    // otherwise build up frame after frame. The sign test spares the upward speed of a jump while
    // the sphere still touches the ground.
    if (isGrounded && velocityG.y < 0) velocityG.y = -2.0f;

    // The axes as the engine reports them: a diagonal is longer than a straight line.
    const float h = engine::Input::getAxis("Horizontal");
    const float v = engine::Input::getAxis("Vertical");
    isSprinting = engine::Input::getKey(engine::KeyCode::LeftShift);
    sprintSpeed = isSprinting ? sprintingSpeedMultiplier : 1.0f;
    // Backward input of -1 becomes -0.5; sideways input is not reduced.
    const float f = v < 0 ? v * multiplicadorRetroceso : v;
    const float aim = estaApuntando_ ? reduccionApuntando : 1.0f;
    // With the defaults, walking forward gives 5 m/s, sprinting 35 and sprinting while aiming
    // 17.5. The factor dt turns that speed into the distance for this frame.
    const glm::vec3 move = (transform().right() * h + transform().forward() * f) * speed * sprintSpeed *
                           speedMultiplier * aim * dt;
    characterController->move(move);
    applyGravity(dt);

    engine::Animator* anim = animator.get();
    if (anim) anim->setBool("isWalking", h != 0 || v != 0);
    // The jump speed is set after this frame's gravity move, so the character first rises in the
    // next frame.
    if (engine::Input::getKeyDown(engine::KeyCode::Space) && isGrounded) {
        velocityG.y = Scr_PlayerMovement::VelocidadDeSalto(gravity, jumpMultiplier, jumpHeight);
        playJumpSound();
    }
    // isGrounded dates from before this frame's moves, so the animation flag turns on once a later
    // test finds no ground.
    if (anim) anim->setBool("isSaltando", !isGrounded);
}

void Scr_PlayerMovementMP::applyGravity(float dt) {
    // Speed is updated before the move: from rest with dt 0.02, y becomes about -0.196 m/s and the
    // move about -0.004 m.
    velocityG.y += gravity * dt;
    if (engine::CharacterController* cc = characterController.get()) cc->move(velocityG * dt);
}

void Scr_PlayerMovementMP::playJumpSound() {
    // A jump made while the last sound still plays is silent; update clears the flag when the
    // sound ends.
    if (isJumpSoundPlaying) return;
    // The sound manager is passed only in hyper mode; otherwise the helper gets null and has just
    // the source and the clips.
    isJumpSoundPlaying = Scr_PlayerMovement::SonidoDeSalto(hiperActivo ? soundManager.get() : nullptr,
                                                           audioSource.get(), jumpSounds);
}

void Scr_PlayerMovementMP::cameraStep(float dt) {
    engine::Transform* cam = camaraTransform.get();
    if (!cam) return;
    estaApuntando_ = engine::Input::getMouseButton(1);
    const float k = sensibilidadMouse * (estaApuntando_ ? reduccionZoom : 1.0f);
    rotacionY += k * engine::Input::getAxis("Mouse X") * dt;
    // Moving the mouse up lowers the pitch. At sensitivity 200 and dt 0.01, one look unit turns 2
    // degrees, or 1.4 while aiming.
    rotacionX = std::clamp(rotacionX - k * engine::Input::getAxis("Mouse Y") * dt, -40.0f, 60.0f);
    // Each shake angle loses a share of what is left: a tenth at hitRecuperacion 2 and dt 0.05.
    // The clamp keeps a long frame from swinging it past zero.
    const float t = std::clamp(hitRecuperacion * dt, 0.0f, 1.0f);
    hitRollActual = engine::lerp(hitRollActual, 0.0f, t);
    hitPitchActual = engine::lerp(hitPitchActual, 0.0f, t);

    // The body takes only the yaw, so the axes that movementStep reads stay level; pitch and shake
    // go to the camera alone.
    transform().setRotation(engine::eulerToQuat({0.0f, rotacionY, 0.0f}));
    const glm::quat q = engine::eulerToQuat({rotacionX + hitPitchActual, rotacionY, hitRollActual});
    // The offset is turned by the shaken rotation, so a hit swings the camera's position as well
    // as its view.
    cam->setPositionAndRotation(transform().position() + q * offsetCamara, q);
}

void Scr_PlayerMovementMP::ConfigurarMouse(bool bloquear) {
    engine::Cursor::setLockState(bloquear ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    engine::Cursor::setVisible(!bloquear);
}

void Scr_PlayerMovementMP::TriggerHitShake() { OrbitaDeCamara::SacudidaPorGolpe(*this); }

void Scr_PlayerMovementMP::ActivarModoHiper(Scr_AbilitySoundManager* manager) {
    soundManager = manager;
    hiperActivo = true;
}

void Scr_PlayerMovementMP::DesactivarModoHiper() {
    soundManager = nullptr;
    hiperActivo = false;
}
