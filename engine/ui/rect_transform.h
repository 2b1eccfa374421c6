#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle by anchors, pivot and size.
//
// The object's transform stays the source of truth for where the element is: its local position is
// the pivot's place in the parent's space (the parent's pivot is the origin), so moving the transform
// and moving the anchored position are the same thing. anchoredPosition is the pivot's offset from the
// anchor reference point (the anchor point, or for split anchors the pivot-weighted point between them);
// the rect's size is the parent's size times (anchorMax - anchorMin) plus sizeDelta. An element
// whose parent has no rectangle lays out against a zero-size rectangle at the parent's origin.
// Setting anchors or the pivot keeps anchoredPosition and sizeDelta, as a layout editor does.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y is the minimum corner

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
public:
    HUERTO_COMPONENT(RectTransform)

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 v);
    void setAnchorMax(glm::vec2 v);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 v);
    void setSizeDelta(glm::vec2 v) { sizeDelta_ = v; }

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 v);
    // Corners relative to the anchors: offsetMin = lower-left, offsetMax = upper-right. Setting one keeps the
    // other.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);

    // In the element's own space: the pivot is the origin.
    Rect rect() const;
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<glm::vec3, 4> worldCorners() const;

    // Through the object's transform.
    glm::vec3 localScale() const;
    void setLocalScale(const glm::vec3& s);
    float zRotation() const;  // degrees
    void setZRotation(float degrees);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();

    // The rectangle of the parent object, when it has one.
    RectTransform* parentRect() const;

private:
    glm::vec2 anchorReference() const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

// The element's rectangle, added when missing.
RectTransform& ensureRectTransform(GameObject& object);

}  // namespace engine
