/*
 * Cleans the controller's capsule size and passes each requested motion to PhysicsWorld, which
 * gets the grounded state left by the previous move. The flags that come back decide the grounded
 * state for the next one.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

namespace engine {

void CharacterController::setRadius(float radius) {
    radius_ = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    height_ = std::isfinite(height) ? std::max(0.0f, height) : 0.0f;
    shapeChanged();
}

MoverSettings CharacterController::moverSettings() const {
    MoverSettings s;
    s.skinWidth = skinWidth;
    s.slopeLimit = slopeLimit;
    s.stepOffset = stepOffset;
    return s;
}

CollisionFlags CharacterController::move(const glm::vec3& motion) { return move(motion, Time::deltaTime()); }

CollisionFlags CharacterController::move(const glm::vec3& motion, float dt) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    // At the default minMoveDistance of 0 this never holds, so even a zero motion reaches the
    // world. A skipped move leaves grounded_ as it was.
    if (glm::length(motion) < minMoveDistance) {
        flags_ = CollisionFlags::None;
        velocity_ = glm::vec3(0.0f);
        return flags_;
    }
    const MoveResult r = PhysicsWorld::get().moveCharacter(*this, motion, grounded_, dt);
    flags_ = r.flags;
    grounded_ = hasFlag(r.flags, CollisionFlags::Below);
    return flags_;
}

}  // namespace engine
