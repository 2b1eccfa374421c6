#pragma once
// Level geometry for the navigation tests: a flat ground quad and boxes, wound as the physics side delivers
// them (clockwise seen from outside the face, so up-facing triangles are clockwise seen from above).
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <utility>

#include "engine/physics/static_geometry.h"

namespace nav_test {

// One quad a-b-c-d, wound so its face points along `outward`.
inline void addQuad(engine::StaticGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                    glm::vec3 outward) {
    // Our winding rule: cross(b - a, c - a) points out of the face.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
    const int base = static_cast<int>(g.vertices.size());
    for (const glm::vec3& v : {a, b, c, d}) g.vertices.push_back(v);
    for (int i : {0, 1, 2, 0, 2, 3}) g.indices.push_back(base + i);
}

// Ground from (minX, minZ) to (maxX, maxZ) at height y.
inline void addGround(engine::StaticGeometry& g, float minX, float minZ, float maxX, float maxZ,
                      float y = 0) {
    addQuad(g, {minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}, {0, 1, 0});
}

inline void addBox(engine::StaticGeometry& g, glm::vec3 center, glm::vec3 half) {
    engine::appendBox(g, center, half);
}

// The arena most tests walk: 20 x 20 m of ground around the origin, a wall (x in [-0.5, 0.5],
// z in [-4, 4], 2 m tall) across the middle, and a tall 4 x 4 m block whose top is an island nobody reaches.
inline engine::StaticGeometry arena() {
    engine::StaticGeometry g;
    addGround(g, -10, -10, 10, 10);
    addBox(g, {0, 1, 0}, {0.5f, 1, 4});
    addBox(g, {6, 1.5f, -6}, {2, 1.5f, 2});
    return g;
}

}  // namespace nav_test
