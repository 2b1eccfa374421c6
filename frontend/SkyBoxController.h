#pragma once
// Turns the scene's sky slowly: a runtime copy of the sky material takes the rotation, so the shared
// material is never changed.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Material;
}

class SkyBoxController : public engine::Component {
public:
    HUERTO_COMPONENT(SkyBoxController)

    float rotationSpeed = 1;  // degrees per second
    std::string rotationProperty = "_Rotation";
    std::shared_ptr<engine::Material> skyboxInstance;
    float currentRotation = 0;  // degrees, kept in [0, 360)

    SkyBoxController() = default;
    // A copy turns its own sky: it makes its copy of the material when it wakes.
    SkyBoxController(const SkyBoxController& other);

    void awake() override;
    void update() override;
    void onDestroy() override;
};
