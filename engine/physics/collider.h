#pragma once
// Collision shapes on objects: each follows its object's world pose and takes part in queries and contacts.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collision.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

enum class ColliderType { Sphere = 0, Box = 1, Capsule = 2, Mesh = 3 };
enum class Axis { X = 0, Y = 1, Z = 2 };

namespace detail {
// Registration index inside the physics world; a copied component starts unregistered.
struct PhysicsSlot {
    int index = -1;
    std::uint32_t pairId = 0;  // names the collider in per-pair ignores; 0 until it takes part in one
    int ignores = 0;           // pairs it ignores (may read high after a partner goes)
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
};
}  // namespace detail

// Base of every collider. It is in the world while it is enabled on an active object.
class Collider : public Component {
public:
    // A trigger reports overlaps and never blocks motion or casts that ignore triggers. Read every step.
    bool isTrigger = false;

    virtual ColliderType type() const = 0;
    // Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 center() const { return center_; }
    void setCenter(const glm::vec3& center);
    // World box around the shape at the object's current pose (computed on demand, also when disabled).
    Bounds bounds() const;
    // The nearest enabled body on this object or above it: it moves the collider and hears its contacts.
    RigidBody* attachedRigidBody() const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Size settings call this so the world rebuilds the shape at its next sync.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    glm::vec3 center_{0.0f};
    detail::PhysicsSlot slot_;
};

class SphereCollider final : public Collider {
public:
    HUERTO_COMPONENT(SphereCollider)
    ColliderType type() const override { return ColliderType::Sphere; }
    // Scaled by the largest axis of the object's scale. Negative values are taken as 0.
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
public:
    HUERTO_COMPONENT(BoxCollider)
    ColliderType type() const override { return ColliderType::Box; }
    // Full size in local space, before the object's scale. Negative components are taken as 0.
    glm::vec3 size() const { return size_; }
    void setSize(const glm::vec3& size);

private:
    glm::vec3 size_{1.0f};
};

class CapsuleCollider final : public Collider {
public:
    HUERTO_COMPONENT(CapsuleCollider)
    ColliderType type() const override { return ColliderType::Capsule; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float height() const { return height_; }
    void setHeight(float height);
    // Local axis the capsule lies along.
    Axis direction() const { return direction_; }
    void setDirection(Axis axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

// A static triangle mesh for level geometry (one-sided for rays: a ray from behind a face passes).
class MeshCollider final : public Collider {
public:
    HUERTO_COMPONENT(MeshCollider)
    ColliderType type() const override { return ColliderType::Mesh; }
    // Local-space vertices and three indices per triangle, wound clockwise seen from the front.
    // A triangle with an index out of range is dropped with a warning.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
