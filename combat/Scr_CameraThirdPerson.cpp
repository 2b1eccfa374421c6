#include "combat/Scr_CameraThirdPerson.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/Scr_PlayerMovement.h"
#include "data/VigilanciaDeAjustes.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

using engine::CursorLockMode;

bool Scr_CameraThirdPerson::estaApuntando_ = false;
const bool Scr_CameraThirdPerson::resetRegistered_ = engine::StaticReset::add([] { estaApuntando_ = false; });

bool Scr_CameraThirdPerson::EstaApuntando() { return estaApuntando_; }

void Scr_CameraThirdPerson::start() {
    if (!camaraTransform)
        if (engine::Camera* main = engine::Camera::main()) camaraTransform = &main->transform();
    if (!playerMovement) playerMovement = getComponentInParent<Scr_PlayerMovement>();

    offsetZActual = offsetCamara.z;
    distanciaActualCamara = glm::length(offsetCamara);
    lockStateAnterior = engine::Cursor::lockState();

    loadSensitivity();
    ConfigurarMouse(true);
}

// A missing, unreadable or malformed file, or a sensitivity that is not a finite number, leaves it as it
// was; one out of range is clamped rather than replaced by the record's default.
void Scr_CameraThirdPerson::loadSensitivity() {
    if (const auto s = SensibilidadDeAjustes(sensibilidadMin, sensibilidadMax)) sensibilidadMouse = *s;
}

void Scr_CameraThirdPerson::checkSettingsFile() {
    if (vigilancia_.Cambio(engine::Time::unscaledDeltaTime())) loadSensitivity();
}

void Scr_CameraThirdPerson::update() {
    if (engine::Time::timeScale() == 0) return;
    checkSettingsFile();
    if (engine::Cursor::lockState() == CursorLockMode::Locked)
        cameraStep();
    else
        lockStateAnterior = engine::Cursor::lockState();
}

void Scr_CameraThirdPerson::cameraStep() {
    const float dt = engine::Time::deltaTime();

    estaApuntando_ = GameInput::AimHeld();
    if (Scr_PlayerMovement* movement = playerMovement.get()) movement->estaApuntando = estaApuntando_;
    const float k = sensibilidadMouse * (estaApuntando_ ? reduccionZoom : 1.0f);

    // The first frame after the cursor locks ignores look input, so the lock itself does not turn the view.
    float pitchChange = 0, yawChange = 0;
    if (lockStateAnterior == CursorLockMode::Locked) {
        pitchChange = k * GameInput::LookY() * dt;
        yawChange = k * GameInput::LookX() * dt;
    }
    lockStateAnterior = CursorLockMode::Locked;

    rotacionX = std::clamp(rotacionX - pitchChange, -40.0f, 60.0f);
    // Wrapped so that long play never loses float precision on the yaw.
    rotacionY = engine::repeat(rotacionY + yawChange, 360.0f);

    hitRollActual = engine::lerp(hitRollActual, 0.0f, hitRecuperacion * dt);
    hitPitchActual = engine::lerp(hitPitchActual, 0.0f, hitRecuperacion * dt);

    const float recoilFactor = recoilRecoverySpeed * dt;
    if (recoilPitchActual < recoilPitchObjetivo)
        recoilPitchActual = engine::moveTowards(recoilPitchActual, recoilPitchObjetivo, recoilKickSpeed * dt);
    else
        recoilPitchActual = engine::lerp(recoilPitchActual, recoilPitchObjetivo, recoilFactor);
    recoilPitchObjetivo = engine::lerp(recoilPitchObjetivo, 0.0f, recoilFactor);

    offsetXActual = engine::lerp(offsetXActual, GameInput::MoveInput().x * offsetLateralMax,
                                 velocidadTransicionLateral * dt);

    const Scr_PlayerMovement* movement = playerMovement.get();
    const bool far = movement && (movement->isSprinting || movement->hiperActivo);
    offsetZActual = engine::lerp(offsetZActual, far ? offsetZAlSprintarOHiper : offsetCamara.z,
                                 velocidadTransicionSprint * dt);

    transform().setRotation(engine::eulerToQuat({0.0f, rotacionY, 0.0f}));

    const float recoil = invertirDireccionRecoil ? recoilPitchActual : -recoilPitchActual;
    const glm::quat q = engine::eulerToQuat({rotacionX + hitPitchActual + recoil, rotacionY, hitRollActual});
    const glm::vec3 pivot =
        transform().position() + q * glm::vec3(offsetCamara.x + offsetXActual, offsetCamara.y, 0.0f);
    const glm::vec3 direction = glm::normalize(q * glm::vec3(0.0f, 0.0f, offsetZActual > 0 ? 1.0f : -1.0f));

    const float wanted = std::abs(offsetZActual);
    float target = wanted;
    engine::RaycastHit hit;
    if (wanted > 0.001f && engine::Physics::sphereCast(pivot, radioColision, direction, hit, wanted,
                                                       capaColision, engine::QueryTriggerInteraction::Ignore,
                                                       engine::SkipSelfAndParents{&transform()}))
        target = std::max(hit.distance, distanciaMinima);
    distanciaActualCamara = engine::lerp(distanciaActualCamara, target, suavizadoColision * dt);

    engine::Transform* cam = camaraTransform.get();
    if (!cam) return;
    const glm::vec3 shake = cam->right() * explosionShakeOffset.x + cam->up() * explosionShakeOffset.y;
    cam->setPositionAndRotation(pivot + direction * distanciaActualCamara + shake, q);
}

void Scr_CameraThirdPerson::TriggerRecoil(float fuerza) {
    // A negative ceiling allows no recoil (and would hand the clamp reversed bounds).
    recoilPitchObjetivo = std::clamp(recoilPitchObjetivo + fuerza, 0.0f, std::max(recoilPitchMax, 0.0f));
}

// Each hit sets the jolt afresh with a new side; hits never add up.
void Scr_CameraThirdPerson::TriggerHitShake() {
    const float side = engine::Random::value() > 0.5f ? 1.0f : -1.0f;
    hitRollActual = hitRollFuerza * side;
    hitPitchActual = hitPitchFuerza * side;
}

void Scr_CameraThirdPerson::TriggerExplosionShake(float duracion, float magnitud) {
    if (duracion <= 0 || magnitud <= 0) return;
    stopRoutine(explosionRoutine_);
    explosionRoutine_ = startRoutine(explosionShake(duracion, magnitud));
}

engine::Routine Scr_CameraThirdPerson::explosionShake(float duracion, float magnitud) {
    float elapsed = 0;
    while (elapsed < duracion) {
        const float fade = 1.0f - elapsed / duracion;
        explosionShakeOffset = {fade * engine::Random::range(-1.0f, 1.0f) * magnitud,
                                fade * engine::Random::range(-1.0f, 1.0f) * magnitud, 0.0f};
        elapsed += engine::Time::deltaTime();
        co_await engine::wait::nextFrame();
    }
    explosionShakeOffset = glm::vec3(0.0f);
}

void Scr_CameraThirdPerson::ConfigurarMouse(bool bloquear) {
    engine::Cursor::setLockState(bloquear ? CursorLockMode::Locked : CursorLockMode::None);
    engine::Cursor::setVisible(!bloquear);
}
