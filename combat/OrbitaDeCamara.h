#pragma once
// The orbit that both third-person cameras (single-player and networked) share: look input into pitch and
// yaw, the hit jolt's decay, the recoil kick and recovery, the shoulder shift, the sprint or hyper
// distance and the character's yaw. Any camera record with those field names will do; each camera then
// places itself its own way.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "combat/GameInput.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"

class OrbitaDeCamara {
public:
    OrbitaDeCamara() = delete;

    // Runs one step and returns the view rotation. aplicarMirada is false when look input must be ignored
    // this frame; lejos when the character sprints or is in hyper mode.
    template <class Camara>
    static glm::quat Orientar(Camara& c, float dt, bool apuntando, bool aplicarMirada, bool lejos) {
        const float k = c.sensibilidadMouse * (apuntando ? c.reduccionZoom : 1.0f);
        const float pitchChange = aplicarMirada ? k * GameInput::LookY() * dt : 0.0f;
        const float yawChange = aplicarMirada ? k * GameInput::LookX() * dt : 0.0f;

        c.rotacionX = std::clamp(c.rotacionX - pitchChange, -40.0f, 60.0f);
        // Wrapped so that long play never loses float precision on the yaw.
        c.rotacionY = engine::repeat(c.rotacionY + yawChange, 360.0f);

        c.hitRollActual = engine::lerp(c.hitRollActual, 0.0f, c.hitRecuperacion * dt);
        c.hitPitchActual = engine::lerp(c.hitPitchActual, 0.0f, c.hitRecuperacion * dt);

        const float recoilFactor = c.recoilRecoverySpeed * dt;
        if (c.recoilPitchActual < c.recoilPitchObjetivo)
            c.recoilPitchActual =
                engine::moveTowards(c.recoilPitchActual, c.recoilPitchObjetivo, c.recoilKickSpeed * dt);
        else
            c.recoilPitchActual = engine::lerp(c.recoilPitchActual, c.recoilPitchObjetivo, recoilFactor);
        c.recoilPitchObjetivo = engine::lerp(c.recoilPitchObjetivo, 0.0f, recoilFactor);

        c.offsetXActual = engine::lerp(c.offsetXActual, GameInput::MoveInput().x * c.offsetLateralMax,
                                       c.velocidadTransicionLateral * dt);
        c.offsetZActual = engine::lerp(c.offsetZActual, lejos ? c.offsetZAlSprintarOHiper : c.offsetCamara.z,
                                       c.velocidadTransicionSprint * dt);

        c.transform().setRotation(engine::eulerToQuat({0.0f, c.rotacionY, 0.0f}));
        const float recoil = c.invertirDireccionRecoil ? c.recoilPitchActual : -c.recoilPitchActual;
        return engine::eulerToQuat({c.rotacionX + c.hitPitchActual + recoil, c.rotacionY, c.hitRollActual});
    }

    template <class Camara>
    static void Retroceso(Camara& c, float fuerza) {
        // A negative ceiling allows no recoil (and would hand the clamp reversed bounds).
        c.recoilPitchObjetivo =
            std::clamp(c.recoilPitchObjetivo + fuerza, 0.0f, std::max(c.recoilPitchMax, 0.0f));
    }

    // Each hit sets the jolt afresh with a new side; hits never add up.
    template <class Camara>
    static void SacudidaPorGolpe(Camara& c) {
        const float side = engine::Random::value() > 0.5f ? 1.0f : -1.0f;
        c.hitRollActual = c.hitRollFuerza * side;
        c.hitPitchActual = c.hitPitchFuerza * side;
    }
};
