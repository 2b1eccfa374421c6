#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

namespace engine {

namespace {
PhysicsWorld& world() { return PhysicsWorld::get(); }
}  // namespace

glm::vec3 Physics::gravity() { return world().gravity; }
void Physics::setGravity(const glm::vec3& gravity) { world().gravity = gravity; }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { world().queriesHitTriggers = hit; }
bool Physics::autoSyncTransforms() { return world().autoSyncTransforms; }
void Physics::setAutoSyncTransforms(bool sync) { world().autoSyncTransforms = sync; }
void Physics::syncTransforms() { world().syncTransforms(); }

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    world().ignoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    return world().layerCollisionIgnored(layerA, layerB);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QTI triggers) {
    return world().raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI triggers) {
    return world().raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit, int layerMask,
                       QTI triggers) {
    const glm::vec3 d = end - start;
    const float len = glm::length(d);
    if (len <= 0) return false;
    return world().raycast(start, d / len, hit, len, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask, QTI triggers) {
    return world().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

int Physics::raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask, QTI triggers) {
    return world().raycastNonAlloc(origin, direction, results, maxDistance, layerMask, triggers);
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI triggers) {
    return world().sphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::sphereCastAll(const glm::vec3& origin, float radius,
                                               const glm::vec3& direction, float maxDistance, int layerMask,
                                               QTI triggers) {
    return world().sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
}

int Physics::sphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QTI triggers) {
    return world().sphereCastNonAlloc(origin, radius, direction, results, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QTI triggers) {
    return world().overlapSphere(center, radius, layerMask, triggers);
}

int Physics::overlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                   int layerMask, QTI triggers) {
    return world().overlapSphereNonAlloc(center, radius, results, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask, QTI triggers) {
    return world().overlapBox(center, halfExtents, orientation, layerMask, triggers);
}

int Physics::overlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                std::span<Collider*> results, const glm::quat& orientation, int layerMask,
                                QTI triggers) {
    return world().overlapBoxNonAlloc(center, halfExtents, results, orientation, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                               int layerMask, QTI triggers) {
    return world().overlapCapsule(point0, point1, radius, layerMask, triggers);
}

int Physics::overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                    std::span<Collider*> results, int layerMask, QTI triggers) {
    return world().overlapCapsuleNonAlloc(point0, point1, radius, results, layerMask, triggers);
}

bool Physics::checkSphere(const glm::vec3& center, float radius, int layerMask, QTI triggers) {
    return world().checkSphere(center, radius, layerMask, triggers);
}

}  // namespace engine
