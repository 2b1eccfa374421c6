#pragma once
// The game's entry point to physics: scene queries, gravity and the layer collision matrix, on the
// current engine's world. The query rules are written down in physics_world.h.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

class Physics {
public:
    static constexpr float kInfinity = PhysicsWorld::kInfinity;
    static constexpr int kAllLayers = LayerMask::kAllLayers;
    static constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
    using QTI = QueryTriggerInteraction;

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool sync);
    static void syncTransforms();

    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QTI triggers = QTI::UseGlobal);
    // From start to end; true when something lies between.
    static bool linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                         int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QTI triggers = QTI::UseGlobal);
    static int raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                               std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);

    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QTI triggers = QTI::UseGlobal);
    static std::vector<RaycastHit> sphereCastAll(const glm::vec3& origin, float radius,
                                                 const glm::vec3& direction, float maxDistance = kInfinity,
                                                 int layerMask = kDefaultRaycastLayers,
                                                 QTI triggers = QTI::UseGlobal);
    static int sphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  std::span<RaycastHit> results, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);

    static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                                int layerMask = kDefaultRaycastLayers,
                                                QTI triggers = QTI::UseGlobal);
    static int overlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                     int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                             int layerMask = kDefaultRaycastLayers,
                                             QTI triggers = QTI::UseGlobal);
    static int overlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                  std::span<Collider*> results,
                                  const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                  int layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> overlapCapsule(const glm::vec3& point0, const glm::vec3& point1,
                                                 float radius, int layerMask = kDefaultRaycastLayers,
                                                 QTI triggers = QTI::UseGlobal);
    static int overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                      std::span<Collider*> results, int layerMask = kDefaultRaycastLayers,
                                      QTI triggers = QTI::UseGlobal);
    static bool checkSphere(const glm::vec3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            QTI triggers = QTI::UseGlobal);
};

}  // namespace engine
