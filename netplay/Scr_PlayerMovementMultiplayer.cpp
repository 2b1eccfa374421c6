/*
 * Moves the locally owned character once per frame and leaves the figures for walking, gravity and
 * jump speed to PasoDeMovimiento and Scr_PlayerMovement. The frame update gates the step on time
 * scale, cursor lock and ownership; the step then runs from ground probe to walk, jump and
 * animator flags. Those stages share isGrounded and velocityG, so their order decides what each
 * one sees. The jump sound flag outlives a step and is cleared by the frame update.
 */
#include "netplay/Scr_PlayerMovementMultiplayer.h"

#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/PasoDeMovimiento.h"
#include "combat/Scr_AbilitySoundManager.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "netplay/Scr_CameraThirdPersonMultiplayer.h"

void Scr_PlayerMovementMultiplayer::onCreated() {
    characterController = getComponent<engine::CharacterController>();
    playerStats = getComponent<Scr_PlayerStats>();
    if (!audioSource) audioSource = getComponent<engine::AudioSource>();
}

void Scr_PlayerMovementMultiplayer::onClientInit() {
    if (isOwner()) return;
    if (engine::Camera* own = getComponentInChildren<engine::Camera>(true))
        own->gameObject().setActive(false);
    setEnabled(false);
}

void Scr_PlayerMovementMultiplayer::PermitirMovimiento(bool permitir) {
    // The refusal covers true only: a call with false disables the component on whichever machine
    // it runs.
    if (permitir && !isOwner()) return;
    setEnabled(permitir);
}

void Scr_PlayerMovementMultiplayer::RecibirValoresDeStats(
    float velocidad, float gravedad, float alturaSalto,
    const std::shared_ptr<const Scrb_PlayerStats>& datos) {
    PasoDeMovimiento::ValoresDeStats(*this, velocidad, gravedad, alturaSalto, datos);
}

void Scr_PlayerMovementMultiplayer::update() {
    // A time scale of 0 also skips the sound check below, so isJumpSoundPlaying keeps its value
    // through a pause.
    if (engine::Time::timeScale() == 0) return;
    // With the cursor unlocked the whole step is skipped, gravity included, and velocityG keeps
    // its last value.
    if (engine::Cursor::lockState() == engine::CursorLockMode::Locked && isOwner()) movementStep();
    if (isJumpSoundPlaying && audioSource && Scr_PlayerMovement::SonidoDeSaltoTermino(audioSource.get()))
        isJumpSoundPlaying = false;
}

void Scr_PlayerMovementMultiplayer::movementStep() {
    const float dt = engine::Time::deltaTime();
    engine::Animator* anim = animator.get();
    // Blocked control still lets the character fall, but there is no ground probe, so isGrounded
    // and the animator's bools stay as the last full step left them.
    if (!canMove()) {
        isWalking_ = false;
        if (anim) anim->speed = 1;
        applyGravity(dt);
        return;
    }

    if (const engine::Transform* probe = groundCheck.get())
        isGrounded = engine::Physics::checkSphere(probe->position(), sphereRadius, groundMask);
    // A small downward speed instead of 0 keeps the controller pressed to the floor. The test for
    // a negative speed spares a jump: if the probe still touches the floor one frame after
    // take-off, the upward speed survives.
    if (isGrounded && velocityG.y < 0) velocityG.y = -2.0f;

    const glm::vec2 m = PasoDeMovimiento::Caminar(*this, dt, Scr_CameraThirdPersonMultiplayer::EstaApuntando);

    isWalking_ = m.x != 0 || m.y != 0;
    if (anim) {
        anim->setBool("isWalking", isWalking_);
        anim->speed = isWalking_ ? speedMultiplier : 1.0f;
    }

    if (GameInput::GetKeyDown(jumpKey) && isGrounded) {
        velocityG.y = Scr_PlayerMovement::VelocidadDeSalto(gravity, jumpMultiplier, jumpHeight);
        // While one jump sound is playing, a new jump neither restarts it nor overlaps it.
        if (!isJumpSoundPlaying)
            isJumpSoundPlaying = Scr_PlayerMovement::SonidoDeSalto(hiperActivo ? soundManager.get() : nullptr,
                                                                   audioSource.get(), playerStatsData.get());
    }
    if (anim) {
        anim->setBool("isSaltando", !isGrounded);
        // On the frame of a jump isGrounded still holds the probe's earlier result, so both flags
        // turn on only once the probe has left the floor.
        anim->setBool("isCayendo", !isGrounded && velocityG.y < 0);
    }
}

void Scr_PlayerMovementMultiplayer::applyGravity(float dt) { PasoDeMovimiento::Gravedad(*this, dt); }

void Scr_PlayerMovementMultiplayer::ActivarModoHiper(Scr_AbilitySoundManager* manager) {
    soundManager = manager;
    hiperActivo = true;
}

void Scr_PlayerMovementMultiplayer::DesactivarModoHiper() {
    soundManager = nullptr;
    hiperActivo = false;
}
