/*
 * Turns the player's input into walking, jumping and falling, and mirrors the result in the
 * animator. While time runs and the cursor is locked, each update probes the ground, walks through
 * PasoDeMovimiento, feeds the locomotion parameters and lastly handles the jump, which relies on
 * that same frame's ground probe. Speed, gravity and jump height come from outside through
 * RecibirValoresDeStats. The jump's launch speed and sound are static functions that need no
 * instance.
 */
#include "combat/Scr_PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/PasoDeMovimiento.h"
#include "combat/Scr_AbilitySoundManager.h"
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
    // With the cursor free the whole step is skipped, gravity included, so a character in the air
    // gets no fall from here until the cursor is locked again.
    if (engine::Cursor::lockState() == engine::CursorLockMode::Locked) movementStep();
    // Also cleared without a source of our own: the hyper-mode jump cue plays elsewhere and would
    // otherwise keep the flag set for good.
    if (isJumpSoundPlaying && SonidoDeSaltoTermino(audioSource.get())) isJumpSoundPlaying = false;
}

void Scr_PlayerMovement::movementStep() {
    const float dt = engine::Time::deltaTime();
    engine::Animator* anim = animator.get();

    if (!canMove()) {
        isWalkingInput = false;
        // Playback returns to normal here because the walking branch that sets speedMultiplier is
        // not reached while locked.
        if (anim) anim->speed = 1;
        applyGravity(dt);
        return;
    }

    const engine::Transform* probe = groundCheck.get();
    isGrounded = probe && engine::Physics::checkSphere(probe->position(), sphereRadius, groundMask);
    // Resets the fall speed gathered in the air, keeping a slight downward push for contact with
    // the ground. An upward speed is left alone, or a jump would be cancelled while the probe
    // sphere still touches the floor.
    if (isGrounded && velocityG.y < 0) velocityG.y = -2.0f;

    const glm::vec2 m = PasoDeMovimiento::Caminar(*this, dt, estaApuntando);

    isWalkingInput = m.x != 0 || m.y != 0;
    if (anim) {
        anim->setBool("isWalking", isWalkingInput);
        anim->setFloat("moveX", m.x, kLocomotionDamp, dt);
        anim->setFloat("moveZ", m.y, kLocomotionDamp, dt);
        anim->speed = isWalkingInput ? speedMultiplier : 1.0f;
    }

    jumpStep();
}

void Scr_PlayerMovement::applyGravity(float dt) { PasoDeMovimiento::Gravedad(*this, dt); }

void Scr_PlayerMovement::jumpStep() {
    // A press in the air is dropped, not remembered for the landing.
    if (GameInput::GetKeyDown(jumpKey) && isGrounded) {
        velocityG.y = VelocidadDeSalto(gravity, jumpMultiplier, jumpHeight);
        playJumpSound();
    }

    engine::Animator* anim = animator.get();
    if (!anim) return;
    // On the frame of the jump itself isGrounded still holds the earlier probe, so saltando turns
    // true once a later probe finds no ground. The prev flags limit animator writes to changes,
    // and they advance only when the parameter exists.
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

// Solves v² = -2·g·h for the launch speed. Gravity -9.81, multiplier 1 and height 5 give 98.1,
// whose root is about 9.9 m/s. The multiplier scales the height, so doubling it raises the launch
// speed by about 1.41.
float Scr_PlayerMovement::VelocidadDeSalto(float gravity, float jumpMultiplier, float jumpHeight) {
    const float cuadrado = gravity * (jumpMultiplier * jumpHeight * -2.0f);
    // max() keeps a NaN product (an infinite height times 0) as NaN: test for a positive finite value.
    return std::isfinite(cuadrado) && cuadrado > 0 ? std::sqrt(cuadrado) : 0.0f;
}

void Scr_PlayerMovement::RecibirValoresDeStats(float velocidad, float gravedad, float alturaSalto,
                                               const std::shared_ptr<const Scrb_PlayerStats>& datos) {
    PasoDeMovimiento::ValoresDeStats(*this, velocidad, gravedad, alturaSalto, datos);
}

void Scr_PlayerMovement::playJumpSound() {
    // A jump made while the previous jump sound still runs stays silent instead of stacking a
    // second one.
    if (isJumpSoundPlaying) return;
    isJumpSoundPlaying =
        SonidoDeSalto(hiperActivo ? soundManager.get() : nullptr, audioSource.get(), playerStatsData.get());
}

bool Scr_PlayerMovement::SonidoDeSalto(Scr_AbilitySoundManager* hiper, engine::AudioSource* source,
                                       const Scrb_PlayerStats* definicion) {
    return SonidoDeSalto(hiper, source,
                         definicion ? std::span<const Scrb_PlayerStats::ClipRef>(definicion->jumpSounds)
                                    : std::span<const Scrb_PlayerStats::ClipRef>());
}

bool Scr_PlayerMovement::SonidoDeSalto(Scr_AbilitySoundManager* hiper, engine::AudioSource* source,
                                       std::span<const Scrb_PlayerStats::ClipRef> clips) {
    if (hiper) {
        hiper->OnHiperJump();
        return true;
    }
    if (!source || clips.empty()) return false;
    const auto& clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
    // An empty entry in the list reports that nothing started, so the playing flag stays clear and
    // the next jump may try again.
    if (!clip) return false;
    source->playOneShot(clip);
    return true;
}

bool Scr_PlayerMovement::SonidoDeSaltoTermino(const engine::AudioSource* source) {
    // The jump clips are one-shots, which the source does not count as its own playback.
    return !source || (!source->isPlaying() && source->oneShotsPlaying() == 0);
}

// Switches the flag and the jump sound's origin; speedMultiplier and jumpMultiplier are not
// touched here.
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
    // Written without damping, so the blend drops to zero at once instead of settling over
    // kLocomotionDamp.
    anim->setFloat("moveX", 0);
    anim->setFloat("moveZ", 0);
    anim->setBool("isSaltando", false);
    anim->setBool("isCayendo", false);
    anim->speed = 1;
}
