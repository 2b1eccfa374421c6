#pragma once
// The game's entry point to physics: scene queries, gravity, the layer collision matrix and per-pair
// ignores, on the current engine's world.
//
// Query rules shared by every cast and overlap:
// - `layerMask` selects collider layers by bit (kDefaultRaycastLayers skips "Ignore Raycast").
// - `triggers` says whether trigger colliders are seen; UseGlobal follows queriesHitTriggers().
// - `filter` (see ColliderFilter) may skip further colliders; it never allocates, and a skipped collider
//   is as if absent, so the next one along is reported instead.
// - A cast that starts inside a collider (or touching it) does not report that collider; colliders
//   further along are still reported. A triangle mesh is one-sided for rays and, for other shapes,
//   counts as "inside" when the shape overlaps it at the start.
// - A hit exactly at maxDistance counts. Distances above kMaxQueryDistance are clamped to it.
// - Colliders are synced from their transforms first when autoSyncTransforms() is on.
// - A buffered query that finds more than its buffer holds fills it and returns its size; the buffered
//   casts keep the closest hits, sorted by distance; the buffered overlaps keep the first found.
// - Overlaps count touching shapes. Collider pointers are valid until colliders are destroyed (end of
//   frame).
// - A sleeping body's colliders are seen by queries like any other.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <span>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/query.h"
#include "engine/physics/rigid_body.h"

namespace engine {

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kMaxQueryDistance = 5000.0f;
    static constexpr int kAllLayers = LayerMask::kAllLayers;
    static constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
    using QTI = QueryTriggerInteraction;

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    // Sync collider poses from transforms before each query; when off, queries see the poses of the last
    // fixed step or the last syncTransforms().
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool sync);
    // Brings every collider to its transform's pose; only moved or resized colliders are updated.
    static void syncTransforms();

    // Whether resting bodies fall asleep (on by default; see RigidBody::isSleeping). Turning it off wakes
    // none: sleepers wake by their own causes.
    static bool bodiesSleep();
    static void setBodiesSleep(bool sleep);

    // Contacts and triggers between the two layers stop (or resume). Cheap and idempotent.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    // Contacts and triggers between the two colliders stop (or resume), a body's motion passes through
    // the other, and a character mover is not blocked by it; queries are not affected. Cheap (nothing is
    // paid by pairs that never ignore) and idempotent. It is undone when either collider is destroyed;
    // disabling one keeps it. Ignoring a collider against itself does nothing. A pair that is in contact
    // when it starts being ignored reports its exit at the next fixed step.
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);
    // The same for one collider against each of a list (null handles are passed over).
    static void ignoreCollisions(Collider& collider, std::span<const Ref<Collider>> others,
                                 bool ignore = true);

    // ---- casts: the shape moves from its place along `direction` ---------------------------------------
    // The closest hit; false when nothing is hit.
    static bool cast(const QueryShape& shape, const glm::vec3& direction, RaycastHit& hit,
                     float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                     QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    // Sorted by distance, one hit per collider.
    static std::vector<RaycastHit> castAll(const QueryShape& shape, const glm::vec3& direction,
                                           float maxDistance = kInfinity,
                                           int layerMask = kDefaultRaycastLayers,
                                           QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int castNonAlloc(const QueryShape& shape, const glm::vec3& direction,
                            std::span<RaycastHit> results, float maxDistance = kInfinity,
                            int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                            ColliderFilter filter = {});

    // ---- overlaps: the shape where it is ---------------------------------------------------------------
    static std::vector<Collider*> overlap(const QueryShape& shape, int layerMask = kDefaultRaycastLayers,
                                          QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int overlapNonAlloc(const QueryShape& shape, std::span<Collider*> results,
                               int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                               ColliderFilter filter = {});
    // Whether anything overlaps the shape (stops at the first found).
    static bool check(const QueryShape& shape, int layerMask = kDefaultRaycastLayers,
                      QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});

    // ---- the same, by shape name -----------------------------------------------------------------------
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                        ColliderFilter filter = {});
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    // From start to end; true when something lies between.
    static bool linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                         int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                         ColliderFilter filter = {});
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                               std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                               ColliderFilter filter = {});

    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static std::vector<RaycastHit> sphereCastAll(const glm::vec3& origin, float radius,
                                                 const glm::vec3& direction, float maxDistance = kInfinity,
                                                 int layerMask = kDefaultRaycastLayers,
                                                 QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int sphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  std::span<RaycastHit> results, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                                  ColliderFilter filter = {});

    static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                                int layerMask = kDefaultRaycastLayers,
                                                QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int overlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                     int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                                     ColliderFilter filter = {});
    static std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                             int layerMask = kDefaultRaycastLayers,
                                             QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int overlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                  std::span<Collider*> results,
                                  const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                  int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal,
                                  ColliderFilter filter = {});
    // A capsule between the centres of its two end spheres.
    static std::vector<Collider*> overlapCapsule(const glm::vec3& point0, const glm::vec3& point1,
                                                 float radius, int layerMask = kDefaultRaycastLayers,
                                                 QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static int overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                      std::span<Collider*> results, int layerMask = kDefaultRaycastLayers,
                                      QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
    static bool checkSphere(const glm::vec3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            QTI triggers = QTI::UseGlobal, ColliderFilter filter = {});
};

}  // namespace engine
