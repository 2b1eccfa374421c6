#pragma once
// A perspective camera: the projection between world space and the screen (no drawing here).
//
// Conventions: world +Z is forward, +Y up, left-handed; the camera looks along its transform's +Z.
// Screen points are pixels with the origin at the bottom-left corner and y up; viewport points are the
// same in [0, 1]. The z of a screen or viewport point is the depth along the camera's forward axis in
// world units: z <= 0 means behind the camera (x and y then come out mirrored through the centre, as
// the projection divides by a negative depth).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/engine_service.h"
#include "engine/core/ref.h"
#include "engine/render/ray.h"

namespace engine {

class Camera : public Component {
public:
    HUERTO_COMPONENT(Camera)

    float fieldOfView = 60.0f;  // vertical, degrees; used clamped to [0.001, 179]
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The first enabled camera (in object creation order) on an active object tagged "MainCamera".
    static Camera* main();

    // Pixel size of what the camera draws into: the whole screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    // z of the argument is the depth in front of the camera.
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray screenPointToRay(glm::vec2 screen) const;
    Ray viewportPointToRay(glm::vec2 viewport) const;

    void onEnable() override;
    void onDisable() override;

private:
    float tanHalfFov() const;
};

// The enabled cameras of the current engine, for Camera::main().
class CameraRegistry : public EngineService {
public:
    EnabledList<Camera> cameras;
    Camera* mainCamera() const;
};

}  // namespace engine
