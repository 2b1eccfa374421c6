/*
 * Offers the physics world as a set of static calls that hold no state of their own. Settings and
 * collision exceptions are passed straight to the world returned by PhysicsWorld::get(). Queries
 * by shape name build a QueryShape and mostly go through the general cast, overlap and check
 * calls, which pack the mask, trigger rule and filter into QueryOptions and hand them on. The
 * NonAlloc forms take a span from the caller for their results, while the others return a vector
 * or a yes or no.
 */
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Looked up on each call rather than kept, so nothing here holds on to a world between calls.
PhysicsWorld& world() { return PhysicsWorld::get(); }
// The values are matched to the members of QueryOptions by position, so their order here must
// follow the order of declaration there.
QueryOptions options(int layerMask, QueryTriggerInteraction triggers, ColliderFilter filter) {
    return {layerMask, triggers, filter};
}
}  // namespace

glm::vec3 Physics::gravity() { return world().gravity; }
void Physics::setGravity(const glm::vec3& gravity) { world().gravity = gravity; }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { world().queriesHitTriggers = hit; }
bool Physics::autoSyncTransforms() { return world().autoSyncTransforms; }
void Physics::setAutoSyncTransforms(bool sync) { world().autoSyncTransforms = sync; }
// Matters when automatic syncing is off: moveCharacter then refreshes only the moving controller's
// entry, so other colliders moved through their transforms stay where they were last synced until
// a call such as this one.
void Physics::syncTransforms() { world().syncTransforms(); }
bool Physics::bodiesSleep() { return world().bodiesSleep; }
void Physics::setBodiesSleep(bool sleep) { world().bodiesSleep = sleep; }

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    world().ignoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    return world().layerCollisionIgnored(layerA, layerB);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    world().ignoreCollision(a, b, ignore);
}
bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
    return world().collisionIgnored(a, b);
}
// Applies the same setting to each pair of collider and list member. References that no longer
// yield a collider are skipped, so a list with gaps is accepted, and an empty list changes
// nothing.
void Physics::ignoreCollisions(Collider& collider, std::span<const Ref<Collider>> others, bool ignore) {
    PhysicsWorld& w = world();
    for (const Ref<Collider>& other : others)
        if (Collider* o = other.get()) w.ignoreCollision(collider, *o, ignore);
}

// Returns false when self is a child of the collider's transform, and true otherwise. With no self
// set it returns true for every collider, and the null test has to come first because self is
// dereferenced after it.
bool SkipSelfAndParents::operator()(const Collider& c) const {
    return !self || !self->isChildOf(c.transform());
}

// ---- by shape description ------------------------------------------------------------------------

bool Physics::cast(const QueryShape& shape, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                   int layerMask, QTI triggers, ColliderFilter filter) {
    // castClosest takes a pointer for the hit, which may be null as in raycast without a hit; here
    // the caller's reference supplies it.
    return world().castClosest(shape, direction, maxDistance, options(layerMask, triggers, filter), &hit);
}

std::vector<RaycastHit> Physics::castAll(const QueryShape& shape, const glm::vec3& direction,
                                         float maxDistance, int layerMask, QTI triggers,
                                         ColliderFilter filter) {
    return world().castAll(shape, direction, maxDistance, options(layerMask, triggers, filter));
}

// Note the order of arguments: results comes before maxDistance here, but last in the world's
// call. The integer returned is the world's own.
int Physics::castNonAlloc(const QueryShape& shape, const glm::vec3& direction, std::span<RaycastHit> results,
                          float maxDistance, int layerMask, QTI triggers, ColliderFilter filter) {
    return world().castNonAlloc(shape, direction, maxDistance, options(layerMask, triggers, filter), results);
}

std::vector<Collider*> Physics::overlap(const QueryShape& shape, int layerMask, QTI triggers,
                                        ColliderFilter filter) {
    return world().overlapAll(shape, options(layerMask, triggers, filter));
}

int Physics::overlapNonAlloc(const QueryShape& shape, std::span<Collider*> results, int layerMask,
                             QTI triggers, ColliderFilter filter) {
    return world().overlapNonAlloc(shape, options(layerMask, triggers, filter), results);
}

// Asks only whether something overlaps, so unlike overlap it builds no list for the caller.
bool Physics::check(const QueryShape& shape, int layerMask, QTI triggers, ColliderFilter filter) {
    return world().overlapAny(shape, options(layerMask, triggers, filter));
}

// ---- by shape name -------------------------------------------------------------------------------

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QTI triggers, ColliderFilter filter) {
    // Goes to the world directly because cast requires a RaycastHit to fill. The null pointer says
    // that only the yes or no is wanted.
    return world().castClosest(QueryShape::ray(origin), direction, maxDistance,
                               options(layerMask, triggers, filter), nullptr);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI triggers, ColliderFilter filter) {
    return cast(QueryShape::ray(origin), direction, hit, maxDistance, layerMask, triggers, filter);
}

// Turns two end points into a ray with a unit direction and the segment's length as its reach, so
// nothing beyond end is asked for. From (0, 0, 0) to (0, 3, 4) the length is 5 and the direction
// (0, 0.6, 0.8). hit may be null when the details are not needed.
bool Physics::linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit, int layerMask,
                       QTI triggers, ColliderFilter filter) {
    const glm::vec3 d = end - start;
    const float len = glm::length(d);
    // Coinciding points have no direction, and the division below would produce NaN. The answer is
    // then false and hit is left untouched.
    if (len <= 0) return false;
    return world().castClosest(QueryShape::ray(start), d / len, len, options(layerMask, triggers, filter),
                               hit);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask, QTI triggers,
                                            ColliderFilter filter) {
    return castAll(QueryShape::ray(origin), direction, maxDistance, layerMask, triggers, filter);
}

int Physics::raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask, QTI triggers,
                             ColliderFilter filter) {
    return castNonAlloc(QueryShape::ray(origin), direction, results, maxDistance, layerMask, triggers,
                        filter);
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI triggers, ColliderFilter filter) {
    // The radius travels inside the shape, so from here on a sphere cast takes the same path as a
    // ray cast and differs only in the QueryShape.
    return cast(QueryShape::sphere(origin, radius), direction, hit, maxDistance, layerMask, triggers, filter);
}

std::vector<RaycastHit> Physics::sphereCastAll(const glm::vec3& origin, float radius,
                                               const glm::vec3& direction, float maxDistance, int layerMask,
                                               QTI triggers, ColliderFilter filter) {
    return castAll(QueryShape::sphere(origin, radius), direction, maxDistance, layerMask, triggers, filter);
}

int Physics::sphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask, QTI triggers,
                                ColliderFilter filter) {
    return castNonAlloc(QueryShape::sphere(origin, radius), direction, results, maxDistance, layerMask,
                        triggers, filter);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QTI triggers, ColliderFilter filter) {
    return overlap(QueryShape::sphere(center, radius), layerMask, triggers, filter);
}

int Physics::overlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                   int layerMask, QTI triggers, ColliderFilter filter) {
    return overlapNonAlloc(QueryShape::sphere(center, radius), results, layerMask, triggers, filter);
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask, QTI triggers,
                                           ColliderFilter filter) {
    // The sizes are half extents: (1, 1, 1) describes a box 2 units wide on each axis, turned by
    // orientation about its centre.
    return overlap(QueryShape::box(center, halfExtents, orientation), layerMask, triggers, filter);
}

int Physics::overlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                std::span<Collider*> results, const glm::quat& orientation, int layerMask,
                                QTI triggers, ColliderFilter filter) {
    return overlapNonAlloc(QueryShape::box(center, halfExtents, orientation), results, layerMask, triggers,
                           filter);
}

std::vector<Collider*> Physics::overlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                               int layerMask, QTI triggers, ColliderFilter filter) {
    // The points are the ends of the inner segment, not the tips. From (0, 0, 0) to (0, 2, 0) with
    // radius 0.5 the capsule reaches from -0.5 to 2.5 in Y.
    return overlap(QueryShape::capsule(point0, point1, radius), layerMask, triggers, filter);
}

int Physics::overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                    std::span<Collider*> results, int layerMask, QTI triggers,
                                    ColliderFilter filter) {
    // Uses the same capsule as overlapCapsule but writes into the caller's span, which suits
    // repeated queries that should not build a new vector each time.
    return overlapNonAlloc(QueryShape::capsule(point0, point1, radius), results, layerMask, triggers, filter);
}

bool Physics::checkSphere(const glm::vec3& center, float radius, int layerMask, QTI triggers,
                          ColliderFilter filter) {
    // Cheaper to use than overlapSphere when the colliders themselves do not matter, since no
    // vector is returned.
    return check(QueryShape::sphere(center, radius), layerMask, triggers, filter);
}

}  // namespace engine
