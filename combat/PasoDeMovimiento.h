#pragma once
// The walking that both player movements (single-player and networked) share: move input relative to the
// character's facing with sprint, backward and aim factors, then gravity; and the values the player stats
// push. Any movement record with those field names will do; each movement keeps its own ground probe,
// animator parameters and jump.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <memory>

#include "combat/GameInput.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/physics/character_controller.h"

class PasoDeMovimiento {
public:
    PasoDeMovimiento() = delete;

    // Moves the character for this frame and returns the move input (length at most 1).
    template <class M>
    static glm::vec2 Caminar(M& m, float dt, bool apuntando) {
        glm::vec2 in = GameInput::MoveInput();
        if (glm::length(in) > 1.0f) in = glm::normalize(in);
        m.isSprinting = GameInput::GetKey(m.sprintKey);
        m.sprintSpeed = m.isSprinting ? m.sprintingSpeedMultiplier : 1.0f;
        const float forwardInput = in.y < 0 ? in.y * M::multiplicadorRetroceso : in.y;
        const float aim = apuntando ? M::reduccionApuntando : 1.0f;
        const glm::vec3 direction = m.transform().right() * in.x + m.transform().forward() * forwardInput;
        if (engine::CharacterController* cc = m.characterController.get())
            cc->move(direction * m.speed * m.sprintSpeed * m.speedMultiplier * aim * dt);
        Gravedad(m, dt);
        return in;
    }

    template <class M>
    static void Gravedad(M& m, float dt) {
        m.velocityG.y += m.gravity * dt;
        if (engine::CharacterController* cc = m.characterController.get()) cc->move(m.velocityG * dt);
    }

    template <class M>
    static void ValoresDeStats(M& m, float speed, float gravity, float jumpHeight,
                               const std::shared_ptr<const Scrb_PlayerStats>& datos) {
        m.speed = speed;
        m.gravity = gravity;
        m.jumpHeight = jumpHeight;
        if (m.playerStatsData != datos) m.playerStatsData = datos;
    }
};
