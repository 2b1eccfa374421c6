#pragma once
// Exact geometry for the primitive shapes: ray and sphere casts, closest points. Internal to physics.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics_detail {

enum class CastOutcome { Miss, Hit, StartsInside };

struct CastHit {
    float distance = 0;      // along the unit direction
    glm::vec3 normal{0.0f};  // of the target's surface (the swept sphere's centre lies along it)
};

// A sphere of radius `radius` (0 for a ray) from `origin` along the unit `dir`, at most `maxDistance`.
// A start that touches or overlaps the target is reported as StartsInside, never as a hit.
CastOutcome castSphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                       const glm::vec3& center, float targetRadius, CastHit& hit);
CastOutcome castCapsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                        const glm::vec3& a, const glm::vec3& b, float targetRadius, CastHit& hit);
CastOutcome castBox(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                    const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half, CastHit& hit);

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
// Closest points of segments p1-q1 and p2-q2.
void closestBetweenSegments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);
glm::vec3 closestOnBox(const glm::vec3& p, const glm::vec3& center, const glm::quat& rotation,
                       const glm::vec3& half);
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace engine::physics_detail
