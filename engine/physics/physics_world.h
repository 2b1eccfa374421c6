#pragma once
// The physics service: Bullet's collision world holding every enabled collider, the scene queries, the
// fixed-step integration of rigid bodies, and contact and trigger reporting.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/physics/character_solver.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"

namespace engine {

class CharacterController;
class Collider;
class RigidBody;
struct StaticGeometry;

// Query rules shared by every cast and overlap:
// - `layerMask` selects collider layers by bit (LayerMask::kDefaultRaycastLayers skips "Ignore Raycast").
// - `triggers` says whether trigger colliders are seen; UseGlobal follows queriesHitTriggers.
// - A cast that starts inside a collider (or touching it) does not report that collider; colliders
//   further along are still reported. A triangle mesh is one-sided for rays and, for sphere casts,
//   counts as "inside" when the sphere overlaps it at the start.
// - A hit exactly at maxDistance counts. Distances above kMaxQueryDistance are clamped to it.
// - Colliders are synced from their transforms first when autoSyncTransforms is on.
// - A buffered query that finds more than its buffer holds fills it and returns its size; the buffered
//   casts keep the closest hits, sorted by distance; the buffered overlaps keep the first found.
class PhysicsWorld final : public EngineService {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kMaxQueryDistance = 5000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world (created on first use).
    static PhysicsWorld& get();

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // Sync collider poses from transforms before each query; when off, queries see the poses of the last
    // fixed step or the last syncTransforms().
    bool autoSyncTransforms = true;

    // Contacts and triggers between the two layers stop (or resume). Cheap and idempotent.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layerCollisionIgnored(int layerA, int layerB) const;

    // Brings every collider to its transform's pose; only moved or resized colliders are updated.
    void syncTransforms();

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                 float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sorted by distance, one hit per collider.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity,
                                       int layerMask = LayerMask::kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                        float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                    float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> sphereCastAll(
        const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance = kInfinity,
        int layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int sphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           std::span<RaycastHit> results, float maxDistance = kInfinity,
                           int layerMask = LayerMask::kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Overlaps count touching shapes. Results are valid until colliders are destroyed (end of frame).
    std::vector<Collider*> overlapSphere(
        const glm::vec3& center, float radius, int layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int overlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                              int layerMask = LayerMask::kDefaultRaycastLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                      int layerMask = LayerMask::kDefaultRaycastLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int overlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                           std::span<Collider*> results, const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                           int layerMask = LayerMask::kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule between the centres of its two end spheres.
    std::vector<Collider*> overlapCapsule(
        const glm::vec3& point0, const glm::vec3& point1, float radius,
        int layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                               std::span<Collider*> results, int layerMask = LayerMask::kDefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkSphere(const glm::vec3& center, float radius, int layerMask = LayerMask::kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Frame hooks.
    void afterFixedStep() override;
    void sceneUnloading() override;

    // Used by the components.
    void add(Collider& collider);
    void remove(Collider& collider);
    void markShapeChanged(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    RigidBody* attachedBody(const Collider& collider) const;
    MoveResult moveCharacter(CharacterController& controller, const glm::vec3& motion, bool wasGrounded);
    StaticGeometry staticGeometry();
    // How many colliders are in the world (for tests and diagnostics).
    int colliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
