/*
 * Runs one camera step per frame while the game is unpaused and the cursor is locked. Each step
 * publishes the aim state, gets the view rotation from OrbitaDeCamara, casts a sphere from the
 * shoulder pivot and eases the camera toward the distance that is free. Recoil and hit jolts are
 * handed to OrbitaDeCamara, while the explosion shake is a routine that writes an offset the next
 * step adds to the camera position.
 */
#include "combat/Scr_CameraThirdPerson.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/OrbitaDeCamara.h"
#include "combat/Scr_PlayerMovement.h"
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
// The flag is shared by the whole class and outlives any one camera, so a reset to false is
// registered for it.
const bool Scr_CameraThirdPerson::resetRegistered_ = engine::StaticReset::add([] { estaApuntando_ = false; });

bool Scr_CameraThirdPerson::EstaApuntando() { return estaApuntando_; }

void Scr_CameraThirdPerson::start() {
    if (!camaraTransform)
        if (engine::Camera* main = engine::Camera::main()) camaraTransform = &main->transform();
    if (!playerMovement) playerMovement = getComponentInParent<Scr_PlayerMovement>();

    offsetZActual = offsetCamara.z;
    distanciaActualCamara = glm::length(offsetCamara);
    // Read before ConfigurarMouse locks the cursor below; if it was free until now, the first
    // camera step still ignores look input.
    lockStateAnterior = engine::Cursor::lockState();

    loadSensitivity();
    ConfigurarMouse(true);
}

// A missing, unreadable or malformed file, or a sensitivity that is not a finite number, leaves it as it
// was; one out of range is clamped rather than replaced by the record's default.
void Scr_CameraThirdPerson::loadSensitivity() {
    if (const auto s = LectorDeSensibilidad::Leer(sensibilidadMin, sensibilidadMax)) sensibilidadMouse = *s;
}

void Scr_CameraThirdPerson::checkSettingsFile() {
    if (const auto s = settings_.Revisar(engine::Time::unscaledDeltaTime(), sensibilidadMin, sensibilidadMax))
        sensibilidadMouse = *s;
}

void Scr_CameraThirdPerson::update() {
    if (engine::Time::timeScale() == 0) return;
    checkSettingsFile();
    // While the cursor is free the view stays put and EstaApuntando keeps its last value.
    // Recording the free state here is what lets cameraStep recognise the first locked frame.
    if (engine::Cursor::lockState() == CursorLockMode::Locked)
        cameraStep();
    else
        lockStateAnterior = engine::Cursor::lockState();
}

void Scr_CameraThirdPerson::cameraStep() {
    const float dt = engine::Time::deltaTime();

    estaApuntando_ = GameInput::AimHeld();
    if (Scr_PlayerMovement* movement = playerMovement.get()) movement->estaApuntando = estaApuntando_;
    // The first frame after the cursor locks ignores look input, so the lock itself does not turn the view.
    const bool mirada = lockStateAnterior == CursorLockMode::Locked;
    lockStateAnterior = CursorLockMode::Locked;
    const Scr_PlayerMovement* movement = playerMovement.get();
    const bool far = movement && (movement->isSprinting || movement->hiperActivo);
    const glm::quat q = OrbitaDeCamara::Orientar(*this, dt, estaApuntando_, mirada, far);

    const glm::vec3 pivot =
        transform().position() + q * glm::vec3(offsetCamara.x + offsetXActual, offsetCamara.y, 0.0f);
    // Only the sign of the depth matters here, and zero counts as behind, so the vector being
    // normalized has length one.
    const glm::vec3 direction = glm::normalize(q * glm::vec3(0.0f, 0.0f, offsetZActual > 0 ? 1.0f : -1.0f));

    const float wanted = std::abs(offsetZActual);
    float target = wanted;
    engine::RaycastHit hit;
    // With the default offset the pivot is 1 to the side and 2 up, and the cast runs 3 backwards.
    // A hit at 1.2 makes 1.2 the target; one at 0.1 is raised to distanciaMinima, 0.3. The filter
    // keeps the player's own hierarchy from counting as an obstacle.
    if (wanted > 0.001f && engine::Physics::sphereCast(pivot, radioColision, direction, hit, wanted,
                                                       capaColision, engine::QueryTriggerInteraction::Ignore,
                                                       engine::SkipSelfAndParents{&transform()}))
        target = std::max(hit.distance, distanciaMinima);
    // At the default 15 and a step of 1/60 s, a quarter of the gap closes each frame: from 3
    // toward 1.2, the first step gives 2.55.
    distanciaActualCamara = engine::lerp(distanciaActualCamara, target, suavizadoColision * dt);

    engine::Transform* cam = camaraTransform.get();
    if (!cam) return;
    // Added after the collision distance is settled, so the jitter does not feed into the easing
    // of later frames.
    const glm::vec3 shake = cam->right() * explosionShakeOffset.x + cam->up() * explosionShakeOffset.y;
    cam->setPositionAndRotation(pivot + direction * distanciaActualCamara + shake, q);
}

void Scr_CameraThirdPerson::TriggerRecoil(float fuerza) { OrbitaDeCamara::Retroceso(*this, fuerza); }

void Scr_CameraThirdPerson::TriggerHitShake() { OrbitaDeCamara::SacudidaPorGolpe(*this); }

void Scr_CameraThirdPerson::TriggerExplosionShake(float duracion, float magnitud) {
    if (duracion <= 0 || magnitud <= 0) return;
    // Two shakes would overwrite the same offset, so a new one replaces the one running and begins
    // at full strength.
    stopRoutine(explosionRoutine_);
    explosionRoutine_ = startRoutine(explosionShake(duracion, magnitud));
}

engine::Routine Scr_CameraThirdPerson::explosionShake(float duracion, float magnitud) {
    float elapsed = 0;
    while (elapsed < duracion) {
        // Strength fades linearly: with a duration of 0.5 and a magnitude of 0.2, at 0.25 s each
        // axis stays within 0.1.
        const float fade = 1.0f - elapsed / duracion;
        explosionShakeOffset = {fade * engine::Random::range(-1.0f, 1.0f) * magnitud,
                                fade * engine::Random::range(-1.0f, 1.0f) * magnitud, 0.0f};
        elapsed += engine::Time::deltaTime();
        co_await engine::wait::nextFrame();
    }
    // Without this the camera would keep the last random offset.
    explosionShakeOffset = glm::vec3(0.0f);
}

// Unlocking also stops the camera, since update steps it only while the cursor is locked.
void Scr_CameraThirdPerson::ConfigurarMouse(bool bloquear) {
    engine::Cursor::setLockState(bloquear ? CursorLockMode::Locked : CursorLockMode::None);
    engine::Cursor::setVisible(!bloquear);
}
