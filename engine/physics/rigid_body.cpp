/*
 * Queues forces and pose targets on a body for the physics step to take up, while impulses and
 * velocity changes alter the velocity at once. Enabling registers the body with the physics world;
 * disabling takes it out and drops its move targets.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    // The floor keeps a mass of 0 from dividing by zero. A force of 10 on a mass of 2 adds an
    // acceleration of 5.
    const float invMass = 1.0f / std::max(mass, 1e-6f);
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force * invMass;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force * invMass;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void RigidBody::movePosition(const glm::vec3& position) {
    moveTarget_ = position;
    hasMoveTarget_ = true;
}

void RigidBody::moveRotation(const glm::quat& rotation) {
    rotationTarget_ = glm::normalize(rotation);
    hasRotationTarget_ = true;
}

glm::vec3 RigidBody::position() const { return transform().position(); }
glm::quat RigidBody::rotation() const { return transform().rotation(); }

void RigidBody::onEnable() { PhysicsWorld::get().add(*this); }

void RigidBody::onDisable() {
    // Looked up with a null check, so disabling also works when no world is registered.
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->remove(*this);
    hasMoveTarget_ = false;
    hasRotationTarget_ = false;
}

}  // namespace engine
