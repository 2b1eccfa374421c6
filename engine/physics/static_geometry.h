#pragma once
// Triangles of the level's static colliders, for whoever needs the world's fixed shape (navigation).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

struct StaticGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle, wound clockwise seen from above (+Y)
};

// Appends the twelve outward-facing triangles of a box (centre, half extents, orientation).
void appendBox(StaticGeometry& out, const glm::vec3& center, const glm::vec3& half,
               const glm::quat& rotation = glm::quat(1, 0, 0, 0));

// Every enabled, non-trigger collider on an object without a non-kinematic rigid body, in world space.
// Boxes, spheres and capsules are tessellated; triangle meshes are copied.
StaticGeometry collectStaticGeometry();

}  // namespace engine
