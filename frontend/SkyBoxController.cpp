/*
 * Swaps the scene's sky for a private copy on waking, advances that copy's rotation each frame and
 * takes it out of the scene on destruction. The copy doubles as the running flag: without it,
 * update does nothing.
 */
#include "frontend/SkyBoxController.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/material.h"
#include "engine/fx/render_settings.h"

// Leaves skyboxInstance null on purpose: sharing the pointer would have two components turning one
// material.
SkyBoxController::SkyBoxController(const SkyBoxController& other)
    : engine::Component(other),
      rotationSpeed(other.rotationSpeed),
      rotationProperty(other.rotationProperty),
      currentRotation(other.currentRotation) {}

void SkyBoxController::awake() {
    const std::shared_ptr<engine::Material>& cielo = engine::RenderSettings::skybox();
    if (!cielo) {
        engine::Log::warning(
            "[SkyboxRotator] No hay un material de cielo asignado en la iluminación; el componente se "
            "desactiva.");
        setEnabled(false);
        return;
    }
    // Only a float turns the sky: a colour of that name is no rotation.
    if (!cielo->floats().contains(rotationProperty)) {
        engine::Log::warning("[SkyboxRotator] El material de cielo '" + cielo->name +
                             "' no tiene la propiedad float '" + rotationProperty +
                             "'. Usa un cielo de cubemap o panorámico; el componente se desactiva.");
        setEnabled(false);
        return;
    }
    skyboxInstance = std::make_shared<engine::Material>(*cielo, cielo->name + " (Runtime Instance)");
    // Starting from the material's own angle keeps the sky from jumping on the first frame.
    currentRotation = cielo->getFloat(rotationProperty);
    engine::RenderSettings::setSkybox(skyboxInstance);
}

void SkyBoxController::update() {
    if (!skyboxInstance) return;
    currentRotation += rotationSpeed * engine::Time::deltaTime();
    // One turn at most is added or taken per frame, enough while a step stays under 360 degrees:
    // 359.9 plus 0.2 gives 360.1, stored as 0.1.
    if (currentRotation >= 360) {
        currentRotation -= 360;
    } else if (currentRotation < 0) {
        currentRotation += 360;
    }
    skyboxInstance->setFloat(rotationProperty, currentRotation);
}

void SkyBoxController::onDestroy() {
    // The scene's sky must not keep pointing at a copy nobody turns any more.
    if (skyboxInstance && engine::RenderSettings::skybox() == skyboxInstance)
        engine::RenderSettings::setSkybox(nullptr);
    skyboxInstance.reset();
}
