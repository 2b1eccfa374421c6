/*
 * Holds the code shared by the collider components: enabling one adds it to PhysicsWorld,
 * disabling removes it, and each shape setter stores its value before calling shapeChanged() so
 * the world can pick up the change. Sizes are cleaned and malformed mesh triangles dropped on the
 * way in. The hit and collision records resolve their collider when asked and return null if it is
 * gone.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_shape.h"

namespace engine {

namespace {
// NaN and infinity become 0, as do negatives: -2 gives 0, 1.5 stays 1.5.
float nonNegative(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }
}  // namespace

void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    return physics_detail::shapeBounds(
        physics_detail::computeWorldShape(*this, t.position(), t.rotation(), t.lossyScale()), *this);
}

// Searches from this object up through its parents and returns the nearest active body, passing
// over disabled ones. A character controller has none, even under a parent that does.
RigidBody* Collider::attachedRigidBody() const {
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parentObject())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() { PhysicsWorld::get().add(*this); }

void Collider::onDisable() {
    // Looked up rather than taken with get(), since the world may not exist when this runs.
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->remove(*this);
}

void Collider::shapeChanged() {
    // With a negative slot index the world is not told; the setter's value is simply stored.
    if (slot_.index < 0) return;
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->markShapeChanged(*this);
}

void SphereCollider::setRadius(float radius) {
    radius_ = nonNegative(radius);
    shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = {nonNegative(size.x), nonNegative(size.y), nonNegative(size.z)};
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = nonNegative(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = nonNegative(height);
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    const int count = static_cast<int>(vertices.size());
    std::vector<int> kept;
    kept.reserve(indices.size());
    int dropped = 0;
    // Steps in whole triples: with 7 indices it reads those at 0 and 3 and leaves the last one
    // out.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // An index equal to count is already out of range. The whole triangle goes, so kept stays
        // in groups of three.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    // Leftover indices count as one more triangle, so 7 indices with one bad triple report 2.
    if (indices.size() % 3 != 0 || dropped > 0)
        Log::warning("MeshCollider: dropped " + std::to_string(dropped + (indices.size() % 3 != 0 ? 1 : 0)) +
                     " malformed triangle(s)");
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    shapeChanged();
}

// ---- records handed to the game -----------------------------------------------------------------

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

RigidBody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    // Searched at the time of the call, so the answer follows later changes to parents or enabled
    // bodies.
    return c ? c->attachedRigidBody() : nullptr;
}

GameObject* Collision::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
