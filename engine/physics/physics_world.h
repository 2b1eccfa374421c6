#pragma once
// The physics service: Bullet's collision world holding every enabled collider, the scene queries, the
// fixed-step integration of rigid bodies, and contact and trigger reporting.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/physics/character_solver.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/query.h"

namespace engine {

class CharacterController;
class Collider;
class RigidBody;
struct StaticGeometry;

// Options every query takes besides its shape (the rules are written down in physics.h).
struct QueryOptions {
    int layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    ColliderFilter filter;
};

// The engine's side of physics; game code goes through Physics (physics.h).
class PhysicsWorld final : public EngineService {
public:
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
    // Whether resting bodies fall asleep (see RigidBody::isSleeping).
    bool bodiesSleep = true;

    // Contacts and triggers between the two layers stop (or resume). Cheap and idempotent.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layerCollisionIgnored(int layerA, int layerB) const;

    // Brings every collider to its transform's pose; only moved or resized colliders are updated.
    void syncTransforms();

    // Casts and overlaps of one shape description; see Physics for what each returns.
    bool castClosest(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                     const QueryOptions& options, RaycastHit* hit);
    int castNonAlloc(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                     const QueryOptions& options, std::span<RaycastHit> results);
    std::vector<RaycastHit> castAll(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                                    const QueryOptions& options);
    int overlapNonAlloc(const QueryShape& shape, const QueryOptions& options, std::span<Collider*> results);
    std::vector<Collider*> overlapAll(const QueryShape& shape, const QueryOptions& options);
    bool overlapAny(const QueryShape& shape, const QueryOptions& options);

    // See Physics::ignoreCollision.
    void ignoreCollision(Collider& a, Collider& b, bool ignore);
    bool collisionIgnored(const Collider& a, const Collider& b) const;
    // How many collider pairs are ignored (for tests and diagnostics).
    int ignoredPairCount() const;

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
    // One move of a character over a time step of dt seconds (the velocity it reports is per dt).
    MoveResult moveCharacter(CharacterController& controller, const glm::vec3& motion, bool wasGrounded,
                             float dt);
    StaticGeometry staticGeometry();
    // How many colliders are in the world (for tests and diagnostics).
    int colliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
