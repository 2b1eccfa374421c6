#pragma once
// Closed-form distances between a sphere and the primitive shapes, for the bodies' contacts and
// depenetration. Pure functions on shapes; internal to physics.
#include <glm/vec3.hpp>

#include "engine/physics/shape_math.h"
#include "engine/physics/world_shape.h"

namespace engine::physics_detail {

struct Separation {
    float distance = 0;      // gap between the surfaces; negative when they overlap
    glm::vec3 normal{0.0f};  // unit, from the primitive toward the sphere's centre
    glm::vec3 point{0.0f};   // on the primitive's surface
};

// A sphere (centre, radius) against a sphere, a capsule or a box in world space. False for a shape
// without a closed form here (a mesh). Concentric shapes separate along +Y; a centre inside a box leaves
// through the nearest face.
bool sphereSeparation(const glm::vec3& center, float radius, const WorldShape& other, Separation& out);

// A sphere of `radius` (0 for a ray) cast along the unit `dir` against a sphere, capsule or box, by the
// rules of castSphere; a mesh is a miss here (its casts go through the library).
CastOutcome castAgainst(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                        const WorldShape& target, CastHit& hit);

}  // namespace engine::physics_detail
