#pragma once
// Triangles of the level's static colliders, for whoever needs the world's fixed shape (navigation).
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

struct StaticGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle, wound clockwise seen from above (+Y)
};

// Every enabled, non-trigger collider on an object without a non-kinematic rigid body, in world space.
// Boxes, spheres and capsules are tessellated; triangle meshes are copied.
StaticGeometry collectStaticGeometry();

}  // namespace engine
