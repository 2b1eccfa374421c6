#pragma once
// A collider's shape placed in the world (centre offset, rotation and scale applied). Internal to physics.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/bounds.h"
#include "engine/physics/collider.h"

namespace engine::physics_detail {

struct WorldShape {
    ColliderType type = ColliderType::Sphere;
    glm::vec3 position{0.0f};  // the shape's centre (for a mesh, the origin its vertices hang from)
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 half{0.0f};        // box
    float radius = 0;            // sphere, capsule
    glm::vec3 a{0.0f}, b{0.0f};  // capsule: centres of the end spheres
    int axis = 1;                // capsule: local axis (a character mover's is always world Y)
    bool upright = false;        // character mover: rotation is not applied to the shape
    glm::vec3 scale{1.0f};       // mesh: applied to the local vertices
};

// Non-uniform scale: a sphere takes the largest axis, a capsule its axis for the length and the largest
// of the other two for the radius.
WorldShape computeWorldShape(const Collider& collider, const glm::vec3& position, const glm::quat& rotation,
                             const glm::vec3& scale);
Bounds shapeBounds(const WorldShape& shape, const Collider& collider);

}  // namespace engine::physics_detail

namespace engine {
struct StaticGeometry;
}

namespace engine::physics_detail {
// Appends the shape's surface as outward-facing triangles (meshes are copied as they are).
void appendTriangles(const WorldShape& shape, const Collider& collider, StaticGeometry& out);
}  // namespace engine::physics_detail
