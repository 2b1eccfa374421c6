#pragma once
// Moves the player's character with its character controller: walking relative to its facing, sprint,
// jump and gravity, the locomotion animator parameters and the jump sound.
#include <glm/vec3.hpp>
#include <memory>
#include <span>

#include "combat/BloqueoDeControl.h"
#include "data/IMovimientoJugador.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/input/key_code.h"
#include "engine/physics/physics.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace engine

class Scr_AbilitySoundManager;
class Scr_PlayerStats;

class Scr_PlayerMovement : public engine::Component, public IMovimientoJugador {
public:
    HUERTO_COMPONENT(Scr_PlayerMovement)

    // speed, gravity and jumpHeight are pushed by the player stats every frame.
    float speed = 5;         // m/s
    float gravity = -9.81f;  // m/s²
    float jumpHeight = 5;    // m
    float sprintingSpeedMultiplier = 7;
    float sprintSpeed = 1;      // the sprint factor in use this frame
    float speedMultiplier = 1;  // hyper mode
    float jumpMultiplier = 1;   // hyper mode
    static constexpr float reduccionApuntando = 0.5f;
    static constexpr float multiplicadorRetroceso = 0.5f;  // on backward input

    engine::Ref<engine::Transform> groundCheck;
    float sphereRadius = 0.3f;
    int groundMask = 0;
    engine::Ref<engine::Animator> animator;
    // While locked only gravity acts.
    BloqueoDeControl bloqueoMovimiento;
    bool canMove() const { return bloqueoMovimiento.libre(); }
    engine::Ref<engine::AudioSource> audioSource;
    engine::KeyCode sprintKey = engine::KeyCode::LeftShift;
    engine::KeyCode jumpKey = engine::KeyCode::Space;
    bool hiperActivo = false;
    engine::Ref<Scr_AbilitySoundManager> soundManager;
    // Set by the player stats that drive this movement, with the character's definition (the jump
    // sounds' source) pushed along with the movement values.
    engine::Ref<Scr_PlayerStats> playerStats;
    std::shared_ptr<const Scrb_PlayerStats> playerStatsData;
    // Published by the camera at each of its steps: aim held as of its last step.
    bool estaApuntando = false;

    engine::Ref<engine::CharacterController> characterController;
    bool isGrounded = false;
    bool isSprinting = false;
    glm::vec3 velocityG{0.0f};  // gravity and jumps; only y changes
    bool isWalkingInput = false;
    bool isJumpSoundPlaying = false;
    bool prevIsSaltando = false;
    bool prevIsCayendo = false;

    bool IsGrounded() const { return isGrounded; }
    bool IsSprinting() const override { return isSprinting; }
    bool IsHiperActivo() const override { return hiperActivo; }
    bool IsWalking() const { return isWalkingInput; }

    // The player stats' values: speed, gravity and jump height replace this movement's own.
    void RecibirValoresDeStats(float speed, float gravity, float jumpHeight,
                               const std::shared_ptr<const Scrb_PlayerStats>& datos) override;
    void PermitirMovimiento(bool permitir) override { setEnabled(permitir); }
    bool EnSuelo() const override { return isGrounded; }
    bool CaminandoPorEntrada() const override { return isWalkingInput; }
    // The launch speed of a jump; 0 (never NaN) for a gravity or a height that would ask for the root of
    // a negative number.
    static float VelocidadDeSalto(float gravity, float jumpMultiplier, float jumpHeight);

    // Plays a jump's sound: the hyper-mode cue when a manager is given, else a random jump clip of the
    // definition on the source. Returns whether a sound started.
    static bool SonidoDeSalto(Scr_AbilitySoundManager* hiper, engine::AudioSource* source,
                              const Scrb_PlayerStats* definicion);
    // The same from a list of clips of one's own.
    static bool SonidoDeSalto(Scr_AbilitySoundManager* hiper, engine::AudioSource* source,
                              std::span<const Scrb_PlayerStats::ClipRef> clips);
    static bool SonidoDeSaltoTermino(const engine::AudioSource* source);

    void ActivarModoHiper(Scr_AbilitySoundManager* manager);
    void DesactivarModoHiper();
    void ResetAnimatorAIdle();

    void start() override;
    void update() override;

private:
    void movementStep();
    void applyGravity(float dt);
    void jumpStep();
    void playJumpSound();
};
