/*
 * Drives an orbit camera from the owner's update. Client init resolves the references and locks
 * the cursor; each later frame with a locked cursor takes a rotation from OrbitaDeCamara, turns
 * the offset by it, shortens the arm at obstacles and places the camera. Recoil and hit shake go
 * through the same helper, which is given this component to work on.
 */
#include "netplay/Scr_CameraThirdPersonMultiplayer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "combat/OrbitaDeCamara.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/render/camera.h"

using engine::CursorLockMode;

bool Scr_CameraThirdPersonMultiplayer::EstaApuntando = false;
const bool Scr_CameraThirdPersonMultiplayer::resetRegistered_ =
    engine::StaticReset::add([] { EstaApuntando = false; });

void Scr_CameraThirdPersonMultiplayer::onClientInit() {
    if (!isOwner()) return;
    if (!camaraTransform)
        if (engine::Camera* main = engine::Camera::main()) camaraTransform = &main->transform();
    if (!playerMovement) playerMovement = getComponentInParent<IMovimientoJugador>();
    // The depth and arm length start at rest values, so the first frames do not glide out from
    // zero. The default offset (1, 2, -3) gives an arm of about 3.74.
    offsetZActual = offsetCamara.z;
    distanciaActualCamara = glm::length(offsetCamara);
    if (const auto s = LectorDeSensibilidad::Leer(sensibilidadMin, sensibilidadMax)) sensibilidadMouse = *s;
    ConfigurarMouse(true);
}

void Scr_CameraThirdPersonMultiplayer::update() {
    if (!isOwner() || engine::Time::timeScale() == 0) return;
    // Unscaled time keeps the check of the settings at its real pace in slow motion.
    if (const auto s = settings_.Revisar(engine::Time::unscaledDeltaTime(), sensibilidadMin, sensibilidadMax))
        sensibilidadMouse = *s;
    if (engine::Cursor::lockState() == CursorLockMode::Locked) cameraStep();
}

void Scr_CameraThirdPersonMultiplayer::cameraStep() {
    const float dt = engine::Time::deltaTime();
    EstaApuntando = GameInput::AimHeld();
    const IMovimientoJugador* movement = playerMovement.get();
    const bool far = movement && (movement->IsSprinting() || movement->IsHiperActivo());
    // Look input counts in every locked frame, the first after a lock included.
    const glm::quat q = OrbitaDeCamara::Orientar(*this, dt, EstaApuntando, true, far);

    // offsetXActual is added to the side offset, but offsetZActual replaces the depth outright,
    // which is why client init must fill it.
    const glm::vec3 v = q * glm::vec3(offsetCamara.x + offsetXActual, offsetCamara.y, offsetZActual);
    const float length = glm::length(v);
    // A near-zero offset has no direction; the zero vector leaves the camera at the pivot and
    // avoids a division by zero.
    const glm::vec3 direction = length > 1e-5f ? v / length : glm::vec3(0.0f);
    float target = length;
    engine::RaycastHit hit;
    // The cast skips this object and its parents, or the character's own colliders would pull the
    // camera in. A hit at 0.1 is raised to distanciaMinima, 0.3 by default.
    if (length > 0.001f &&
        engine::Physics::sphereCast(transform().position(), radioColision, direction, hit, length,
                                    capaColision, engine::QueryTriggerInteraction::Ignore,
                                    engine::SkipSelfAndParents{&transform()}))
        target = std::max(hit.distance, distanciaMinima);
    // The clamp stops a long frame from overshooting: at suavizadoColision 15, a frame of 0.02 s
    // closes 30% of the gap.
    distanciaActualCamara =
        engine::lerp(distanciaActualCamara, target, std::clamp(suavizadoColision * dt, 0.0f, 1.0f));

    if (engine::Transform* cam = camaraTransform.get())
        cam->setPositionAndRotation(transform().position() + direction * distanciaActualCamara, q);
}

void Scr_CameraThirdPersonMultiplayer::TriggerRecoil(float fuerza) {
    OrbitaDeCamara::Retroceso(*this, fuerza);
}

void Scr_CameraThirdPersonMultiplayer::TriggerHitShake() { OrbitaDeCamara::SacudidaPorGolpe(*this); }

void Scr_CameraThirdPersonMultiplayer::ConfigurarMouse(bool bloquear) {
    engine::Cursor::setLockState(bloquear ? CursorLockMode::Locked : CursorLockMode::None);
    engine::Cursor::setVisible(!bloquear);
}
