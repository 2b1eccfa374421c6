/*
 * Stores each pose relative to its parent and works out world values by walking up the parent
 * chain on every call, with no cached matrices. World setters convert their input into the
 * parent's space before storing it. Parents and children are linked by handles looked up in the
 * engine, and a parent handle that finds no object counts as no parent. setParent keeps both sides
 * of the link in step, and detachChildren relies on it to shrink the child list.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"

namespace engine {

namespace {
glm::mat4 trs(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns equals rotation times scale, so a point is scaled first, then
    // rotated, then moved.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1.0f);
    return m;
}
}  // namespace

Transform* Transform::parent() const {
    // Generation 0 marks the null handle, so roots skip the engine lookup.
    if (!parent_.generation) return nullptr;
    GameObject* o = Engine::get().object(parent_);
    return o ? &o->transform() : nullptr;
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

glm::quat Transform::rotation() const {
    glm::quat r = localRotation_;
    // Ancestors multiply on the left because the outermost rotation applies last.
    for (const Transform* p = parent(); p; p = p->parent()) r = p->localRotation_ * r;
    return r;
}

// Multiplies per axis and ignores rotation, so it is approximate when a rotated child sits under
// an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = trs(localPosition_, localRotation_, localScale_);
    for (const Transform* p = parent(); p; p = p->parent())
        m = trs(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& point) const {
    // Unrotated, with position (1,0,0) and scale 2, the point (3,0,0) becomes (7,0,0) in the
    // parent's space.
    glm::vec3 v = localPosition_ + localRotation_ * (localScale_ * point);
    const Transform* p = parent();
    return p ? p->transformPoint(v) : v;
}

// Undoes the root's transform first and this one last, each in reverse order: position, rotation,
// scale. With the same numbers, (7,0,0) gives (7-1)/2 = 3 on x.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& point) const {
    const Transform* p = parent();
    const glm::vec3 inParent = p ? p->inverseTransformPoint(point) : point;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

// Leaves out positions, so it suits offsets rather than points; scale still changes the length.
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    glm::vec3 r = localRotation_ * (localScale_ * v);
    const Transform* p = parent();
    return p ? p->transformVector(r) : r;
}

void Transform::setPosition(const glm::vec3& p) {
    const Transform* par = parent();
    localPosition_ = par ? par->inverseTransformPoint(p) : p;
    ++poseEpoch_;
}

void Transform::setRotation(const glm::quat& r) {
    const Transform* par = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * r : r);
    ++poseEpoch_;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    setPosition(p);
    setRotation(r);
}

void Transform::setForward(const glm::vec3& direction) { setRotation(lookRotation(direction)); }

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length stays in world units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat q = eulerToQuat(eulerDegrees);
    // Multiplying on the left turns about world axes, on the right about the transform's own axes.
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // A zero axis cannot be normalized and would fill the pose with NaN.
    if (glm::dot(axis, axis) == 0.0f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Rotates the offset from the pivot: 90 degrees about y around the origin takes (1,0,0) to
    // (0,0,-1).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - position();
    // A target at this position gives no direction, so the rotation stays.
    if (glm::dot(d, d) == 0.0f) return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    // Refuse a cycle: the new parent may not sit below this transform.
    for (Transform* p = newParent; p; p = p->parent())
        if (p == this) return;
    // World values depend on the parent chain, so they must be read before parent_ changes.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    Engine& eng = Engine::get();
    GameObject& self = *owner_;
    if (Transform* old = parent()) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self.handle()), sib.end());
    }
    parent_ = newParent ? newParent->owner_->handle() : SlotHandle{};
    ++poseEpoch_;
    if (newParent) newParent->children_.push_back(self.handle());
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 gives 3.
        // Where the parent's scale is 0, the world value is stored as it is.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    if (!self.isTemplate()) {
        GameObject* po = self.parentObject();
        // Re-evaluate the hierarchy under the new parent.
        eng.refreshHierarchy(self, po ? po->activeInHierarchy() : true);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

// at() throws for an index out of range, negative ones included, since they convert to huge
// unsigned values.
Transform& Transform::child(int index) const {
    return Engine::get().object(children_.at(static_cast<std::size_t>(index)))->transform();
}

// Matches one path segment per level, among direct children only. If several children share a
// name, a failed search below one moves on to the next.
Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SlotHandle h : children_) {
        GameObject* o = Engine::get().object(h);
        if (!o || o->name != head) continue;
        if (slash == std::string_view::npos) return &o->transform();
        if (Transform* t = o->transform().find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    const Transform* p = parent();
    if (!p) return 0;
    auto it = std::find(p->children_.begin(), p->children_.end(), owner_->handle());
    return static_cast<int>(it - p->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    Transform* p = parent();
    if (!p) return;
    auto& sib = p->children_;
    const SlotHandle self = owner_->handle();
    // Removed before clamping, so the index is its final place: moving A to 1 in A, B, C gives B,
    // A, C.
    sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + clamped, self);
}

// The huge index is clamped to the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

void Transform::detachChildren() {
    while (!children_.empty()) {
        GameObject* o = Engine::get().object(children_.back());
        if (!o) {
            children_.pop_back();
            continue;
        }
        // setParent erases this child from children_, which is what moves the loop on; world
        // position and rotation are kept.
        o->transform().setParent(nullptr, true);
    }
}

}  // namespace engine
