/*
 * Casts a screen point onto the plane of a UI rectangle, then reports the hit in world or local
 * space or tests it against the edges. The public entry points refresh the canvas layout before
 * casting; the detail variants use the transforms as they stand. Local results are built from the
 * world hit, so a failed cast ends as an empty result or false.
 */
#include "engine/ui/screen_point.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// The refresh starts at the root canvas, not the nearest one. A rectangle with no canvas above it
// is used as it is.
void refreshCanvasOf(const RectTransform& rect) {
    if (auto* c = rect.gameObject().getComponentInParent<Canvas>(true)) c->rootCanvas().refreshLayout();
}

std::optional<glm::vec2> toLocal(const RectTransform& rect, const glm::vec3& world) {
    const glm::vec3 p = rect.transform().inverseTransformPoint(world);
    return glm::vec2(p.x, p.y);
}
}  // namespace

namespace detail {

std::optional<glm::vec3> screenToWorldInRectNoRefresh(const RectTransform& rect, glm::vec2 screenPoint,
                                                      const Camera* camera) {
    const Transform& t = rect.transform();
    const glm::vec3 scale = t.lossyScale();
    // A flattened x or y axis cannot be inverted when the hit is taken to local space. Scale z is
    // not checked.
    if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f) return std::nullopt;
    Ray ray{{screenPoint.x, screenPoint.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (camera) ray = camera->screenPointToRay(screenPoint);
    const glm::vec3 normal = t.forward();
    const float denom = glm::dot(normal, ray.direction);
    // Written as a negated comparison so that a NaN is rejected along with a nearly parallel ray.
    if (!(std::fabs(denom) > 1e-6f)) return std::nullopt;
    // Distance along the ray: a plane at z 5 facing +Z, met from z 0 along +Z, gives 5.
    const float dist = glm::dot(normal, t.position() - ray.origin) / denom;
    // Without a camera a negative distance is accepted, so overlay elements at negative z can
    // still be hit.
    if (!std::isfinite(dist) || (camera && dist < 0.0f)) return std::nullopt;
    return ray.getPoint(dist);
}

bool rectContainsScreenPointNoRefresh(const RectTransform& rect, glm::vec2 screenPoint,
                                      const Camera* camera) {
    const auto world = screenToWorldInRectNoRefresh(rect, screenPoint, camera);
    if (!world) return false;
    const auto local = toLocal(rect, *world);
    return local && rect.rect().contains(*local);
}

}  // namespace detail

std::optional<glm::vec3> screenToWorldInRect(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera) {
    refreshCanvasOf(rect);
    return detail::screenToWorldInRectNoRefresh(rect, screenPoint, camera);
}

std::optional<glm::vec2> screenToLocalInRect(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera) {
    const auto world = screenToWorldInRect(rect, screenPoint, camera);
    if (!world) return std::nullopt;
    return toLocal(rect, *world);
}

bool rectContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera) {
    refreshCanvasOf(rect);
    return detail::rectContainsScreenPointNoRefresh(rect, screenPoint, camera);
}

glm::vec2 uiWorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return {world.x, world.y};
    const glm::vec3 s = camera->worldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace engine
