#include "combat/Scr_PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/SonidoDeSalto.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

namespace {
constexpr float kLocomotionDamp = 0.15f;  // seconds for moveX / moveZ to settle
}  // namespace

void Scr_PlayerMovement::start() {
    characterController = getComponent<engine::CharacterController>();
    if (!audioSource) audioSource = getComponent<engine::AudioSource>();
}

void Scr_PlayerMovement::update() {
    if (engine::Time::timeScale() == 0) return;
    if (engine::Cursor::lockState() == engine::CursorLockMode::Locked) movementStep();
    // Also cleared without a source of our own: the hyper-mode jump cue plays elsewhere and would
    // otherwise keep the flag set for good.
    if (isJumpSoundPlaying) {
        const engine::AudioSource* source = audioSource.get();
        // The jump clips are one-shots, which the source does not count as its own playback.
        if (!source || (!source->isPlaying() && source->oneShotsPlaying() == 0)) isJumpSoundPlaying = false;
    }
}

void Scr_PlayerMovement::movementStep() {
    const float dt = engine::Time::deltaTime();
    engine::Animator* anim = animator.get();

    if (!canMove()) {
        isWalkingInput = false;
        if (anim) anim->speed = 1;
        applyGravity(dt);
        return;
    }

    const engine::Transform* probe = groundCheck.get();
    isGrounded = probe && engine::Physics::checkSphere(probe->position(), sphereRadius, groundMask);
    if (isGrounded && velocityG.y < 0) velocityG.y = -2.0f;

    glm::vec2 m = GameInput::MoveInput();
    if (glm::length(m) > 1.0f) m = glm::normalize(m);

    isSprinting = GameInput::GetKey(sprintKey);
    sprintSpeed = isSprinting ? sprintingSpeedMultiplier : 1.0f;

    const float forwardInput = m.y < 0 ? m.y * multiplicadorRetroceso : m.y;
    const float aim = estaApuntando ? reduccionApuntando : 1.0f;
    const glm::vec3 direction = transform().right() * m.x + transform().forward() * forwardInput;
    if (engine::CharacterController* cc = characterController.get())
        cc->move(direction * speed * sprintSpeed * speedMultiplier * aim * dt);

    applyGravity(dt);

    isWalkingInput = m.x != 0 || m.y != 0;
    if (anim) {
        anim->setBool("isWalking", isWalkingInput);
        anim->setFloat("moveX", m.x, kLocomotionDamp, dt);
        anim->setFloat("moveZ", m.y, kLocomotionDamp, dt);
        anim->speed = isWalkingInput ? speedMultiplier : 1.0f;
    }

    jumpStep();
}

void Scr_PlayerMovement::applyGravity(float dt) {
    velocityG.y += gravity * dt;
    if (engine::CharacterController* cc = characterController.get()) cc->move(velocityG * dt);
}

void Scr_PlayerMovement::jumpStep() {
    if (GameInput::GetKeyDown(jumpKey) && isGrounded) {
        // A positive gravity or a negative height would ask for the root of a negative number.
        velocityG.y = std::sqrt(std::max(0.0f, gravity * (jumpMultiplier * jumpHeight * -2.0f)));
        playJumpSound();
    }

    engine::Animator* anim = animator.get();
    if (!anim) return;
    const bool saltando = !isGrounded;
    const bool cayendo = !isGrounded && velocityG.y < 0;
    if (saltando != prevIsSaltando && anim->hasParameter("isSaltando", engine::AnimatorParameterType::Bool)) {
        anim->setBool("isSaltando", saltando);
        prevIsSaltando = saltando;
    }
    if (cayendo != prevIsCayendo && anim->hasParameter("isCayendo", engine::AnimatorParameterType::Bool)) {
        anim->setBool("isCayendo", cayendo);
        prevIsCayendo = cayendo;
    }
}

void Scr_PlayerMovement::playJumpSound() {
    if (isJumpSoundPlaying) return;
    static const Scrb_PlayerStats::ClipList sinClips;
    const Scrb_PlayerStats* definicion = playerStatsData.get();
    isJumpSoundPlaying = ReproducirSonidoDeSalto(hiperActivo, soundManager.get(), audioSource.get(),
                                                 definicion ? definicion->jumpSounds : sinClips);
}

void Scr_PlayerMovement::ActivarModoHiper(Scr_AbilitySoundManager* manager) {
    soundManager = manager;
    hiperActivo = true;
}

void Scr_PlayerMovement::DesactivarModoHiper() {
    soundManager = nullptr;
    hiperActivo = false;
}

void Scr_PlayerMovement::ResetAnimatorAIdle() {
    isWalkingInput = false;
    engine::Animator* anim = animator.get();
    if (!anim) return;
    anim->setBool("isWalking", false);
    anim->setFloat("moveX", 0);
    anim->setFloat("moveZ", 0);
    anim->setBool("isSaltando", false);
    anim->setBool("isCayendo", false);
    anim->speed = 1;
}
