#pragma once
// Screen points against UI rectangles: containment and conversion into a rectangle's own space.
// Pass the canvas's event camera (null for an overlay canvas): without a camera the point is
// projected straight along +Z; with one it follows the camera's ray through the point.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace engine {

class Camera;
class RectTransform;

// Where the point meets the rectangle's plane, in the rectangle's space (pivot at the origin).
// Nothing when the ray runs parallel to the plane, meets it behind the camera, or the rectangle is
// scaled to zero.
std::optional<glm::vec2> screenToLocalInRect(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera);
std::optional<glm::vec3> screenToWorldInRect(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera);
bool rectContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                             const Camera* camera = nullptr);
// A world point of the UI in screen pixels: through the camera, or its x and y without one (overlay).
glm::vec2 uiWorldToScreenPoint(const Camera* camera, const glm::vec3& world);

namespace detail {
// The same without bringing the canvas layout up to date first (the UI system refreshes once per frame).
std::optional<glm::vec3> screenToWorldInRectNoRefresh(const RectTransform& rect, glm::vec2 screenPoint,
                                                      const Camera* camera);
bool rectContainsScreenPointNoRefresh(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera);
}  // namespace detail

}  // namespace engine
