/*
 * Converts between world, viewport and screen points for a perspective camera, and finds the main
 * camera through a per-engine registry that cameras join when enabled and leave when disabled.
 * Screen conversions are pixel scalings wrapped around the viewport ones. The projection and its
 * inverse share tanHalfFov and aspect, so a change to one direction must be matched in the other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
constexpr float kMinDepth = 1e-7f;  // keeps points in the camera plane finite
}

Camera* CameraRegistry::mainCamera() const {
    Camera* best = nullptr;
    for (const auto& ref : cameras.items()) {
        Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || !c->gameObject().compareTag("MainCamera")) continue;
        // The smallest id wins, so the result does not depend on the order in which cameras were
        // enabled.
        if (!best || c->gameObject().id() < best->gameObject().id()) best = c;
    }
    return best;
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    auto* reg = e->findService<CameraRegistry>();
    return reg ? reg->mainCamera() : nullptr;
}

void Camera::onEnable() { addToRegistry(*this, &CameraRegistry::cameras); }
void Camera::onDisable() { removeFromRegistry(*this, &CameraRegistry::cameras); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::tanHalfFov() const {
    // A non-finite angle falls back to 60, since clamp would let NaN through; the upper limit
    // stays short of 180, where the tangent has no finite value.
    const float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 0.001f, 179.0f);
    return std::tan(glm::radians(fov) * 0.5f);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 c = glm::inverse(t.rotation()) * (world - t.position());
    float w = c.z;
    // Keeps the sign so that points behind still come out mirrored. The returned z is the true
    // depth, not this adjusted one.
    if (std::fabs(w) < kMinDepth) w = w < 0.0f ? -kMinDepth : kMinDepth;
    const float th = tanHalfFov();
    // With a half-angle tangent of 1 and aspect 2, camera-space (2,1,4) gives 0.25 on both axes,
    // so viewport (0.625, 0.625).
    const float ndcX = c.x / (w * th * aspect());
    const float ndcY = c.y / (w * th);
    return {0.5f + 0.5f * ndcX, 0.5f + 0.5f * ndcY, c.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    const float th = tanHalfFov();
    // Undoes worldToViewportPoint by multiplying the depth back in. At depth 0 every viewport
    // point lands on the camera's position.
    const glm::vec3 c{(2.0f * v.x - 1.0f) * th * aspect() * v.z, (2.0f * v.y - 1.0f) * th * v.z, v.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * c;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

Ray Camera::viewportPointToRay(glm::vec2 v) const {
    const float th = tanHalfFov();
    const glm::vec3 c{(2.0f * v.x - 1.0f) * th * aspect(), (2.0f * v.y - 1.0f) * th, 1.0f};
    const Transform& t = transform();
    const glm::quat r = t.rotation();
    // c has depth 1, so scaling it by the near distance puts the start on the near plane, even for
    // slanted rays; the direction is normalised separately.
    return Ray{t.position() + r * (c * nearClipPlane), glm::normalize(r * c)};
}

Ray Camera::screenPointToRay(glm::vec2 s) const {
    const glm::vec3 v = screenToViewportPoint({s.x, s.y, 0.0f});
    return viewportPointToRay({v.x, v.y});
}

}  // namespace engine
