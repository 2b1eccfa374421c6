#pragma once
// Moves the networked character on its owner's machine as the single-player movement does; on every
// other machine it switches itself and the character's own camera off when the object starts there. The
// player stats reach it through the same movement interface as the single-player one.
#include <glm/vec3.hpp>
#include <memory>

#include "combat/BloqueoDeControl.h"
#include "data/IMovimientoJugador.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/input/key_code.h"
#include "engine/net/net_component.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace engine

class Scr_AbilitySoundManager;
class Scr_PlayerStats;

class Scr_PlayerMovementMultiplayer : public engine::net::NetComponent, public IMovimientoJugador {
public:
    HUERTO_COMPONENT(Scr_PlayerMovementMultiplayer)

    float speed = 5;
    float gravity = -9.81f;
    float jumpHeight = 5;
    float sprintingSpeedMultiplier = 7;
    float sprintSpeed = 1;
    float speedMultiplier = 1;
    float jumpMultiplier = 1;
    static constexpr float reduccionApuntando = 0.5f;
    static constexpr float multiplicadorRetroceso = 0.5f;

    engine::Ref<engine::Transform> groundCheck;  // without one the character never counts as grounded
    float sphereRadius = 0.3f;
    int groundMask = 0;
    engine::Ref<engine::Animator> animator;
    BloqueoDeControl bloqueoMovimiento;
    bool canMove() const { return bloqueoMovimiento.libre(); }
    engine::Ref<engine::AudioSource> audioSource;
    engine::KeyCode sprintKey = engine::KeyCode::LeftShift;
    engine::KeyCode jumpKey = engine::KeyCode::Space;
    bool hiperActivo = false;
    engine::Ref<Scr_AbilitySoundManager> soundManager;
    engine::Ref<Scr_PlayerStats> playerStats;
    std::shared_ptr<const Scrb_PlayerStats> playerStatsData;

    engine::Ref<engine::CharacterController> characterController;
    bool isGrounded = false;
    bool isSprinting = false;
    glm::vec3 velocityG{0.0f};
    bool isJumpSoundPlaying = false;

    bool IsGrounded() const { return isGrounded; }
    bool IsSprinting() const override { return isSprinting; }
    bool IsHiperActivo() const override { return hiperActivo; }

    void ActivarModoHiper(Scr_AbilitySoundManager* manager);
    void DesactivarModoHiper();

    void RecibirValoresDeStats(float speed, float gravity, float jumpHeight,
                               const std::shared_ptr<const Scrb_PlayerStats>& datos) override;
    // Only the owner's machine moves the character: elsewhere the stats cannot switch it back on.
    void PermitirMovimiento(bool permitir) override;
    bool EnSuelo() const override { return isGrounded; }
    bool CaminandoPorEntrada() const override { return isWalking_; }

    void onClientInit() override;
    void update() override;

protected:
    void onCreated() override;

private:
    void movementStep();
    void applyGravity(float dt);

    bool isWalking_ = false;
};
