/*
 * Derives a UI element's rectangle from anchors, pivot and size delta, and converts between
 * anchored position and the transform's local position. No result is cached: sizes and anchor
 * references are worked out up the parent chain at each query, so a resized parent shows at once.
 * Because only the transform stores the position, setters that move the anchor reference read the
 * anchored position first, change their fields, then write it back.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

RectTransform& ensureRectTransform(GameObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) return *r;
    return object.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parentObject();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

// Recurses through the parents until one has no rectangle. With a parent 200 wide, anchors 0 to 1,
// a size delta of -20 and pivot 0.5, the width is 180 and x is -90.
Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    const glm::vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    const glm::vec2 min = -pivot_ * size;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::anchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect pr = parent->rect();
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + pr.size() * anchor;
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 p = transform().localPosition();
    return glm::vec2(p.x, p.y) - anchorReference();
}

void RectTransform::setAnchoredPosition(glm::vec2 v) {
    const glm::vec3 p = transform().localPosition();
    const glm::vec2 xy = anchorReference() + v;
    // Layout works in x and y; z is carried over so depth set on the transform survives.
    transform().setLocalPosition({xy.x, xy.y, p.z});
}

void RectTransform::setAnchorMin(glm::vec2 v) { setAnchors(v, anchorMax_); }
void RectTransform::setAnchorMax(glm::vec2 v) { setAnchors(anchorMin_, v); }

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    // Must be read before the anchors change, since it is computed from them.
    const glm::vec2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    setAnchoredPosition(ap);
}

void RectTransform::setPivot(glm::vec2 v) {
    const glm::vec2 ap = anchoredPosition();
    pivot_ = v;
    setAnchoredPosition(ap);
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// The opposite corner is captured before the size changes. From size delta 100, position 0 and
// pivot 0.5, setting -30 keeps 50, makes the size delta 80 and moves the position to 10.
void RectTransform::setOffsetMin(glm::vec2 v) {
    const glm::vec2 keep = offsetMax();
    sizeDelta_ = keep - v;
    setAnchoredPosition(v + sizeDelta_ * pivot_);
}

void RectTransform::setOffsetMax(glm::vec2 v) {
    const glm::vec2 keep = offsetMin();
    sizeDelta_ = v - keep;
    setAnchoredPosition(keep + sizeDelta_ * pivot_);
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.x, r.y, 0.0f}), t.transformPoint({r.x, r.y + r.height, 0.0f}),
            t.transformPoint({r.x + r.width, r.y + r.height, 0.0f}),
            t.transformPoint({r.x + r.width, r.y, 0.0f})};
}

glm::vec3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::setLocalScale(const glm::vec3& s) { transform().setLocalScale(s); }

float RectTransform::zRotation() const { return transform().localEulerAngles().z; }
void RectTransform::setZRotation(float degrees) {
    glm::vec3 e = transform().localEulerAngles();
    e.z = degrees;
    transform().setLocalEulerAngles(e);
}

int RectTransform::siblingIndex() const { return transform().siblingIndex(); }
void RectTransform::setSiblingIndex(int index) { transform().setSiblingIndex(index); }
void RectTransform::setAsLastSibling() { transform().setAsLastSibling(); }
void RectTransform::setAsFirstSibling() { transform().setAsFirstSibling(); }

}  // namespace engine
