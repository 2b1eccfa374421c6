#pragma once
// A body the physics step moves: velocity, gravity, forces and drag, with swept motion against colliders.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/collider.h"

namespace engine {

enum class ForceMode {
    Force = 0,           // newtons, spread over the next fixed step (scaled by 1 / mass)
    Acceleration = 1,    // m/s², spread over the next fixed step (mass ignored)
    Impulse = 2,         // N·s, applied to the velocity at once (scaled by 1 / mass)
    VelocityChange = 3,  // m/s, applied to the velocity at once (mass ignored)
};

enum class RigidBodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return RigidBodyConstraints(unsigned(a) | unsigned(b));
}
constexpr bool hasFlag(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (unsigned(set) & unsigned(flag)) == unsigned(flag) && unsigned(flag) != 0;
}

// The object's transform is the body's pose: moving it by hand moves the body. The colliders on this
// object and its children (down to the next body) move with it. No bounce and no friction: a blocked
// body keeps only the part of its velocity along the surface.
class RigidBody final : public Component {
public:
    HUERTO_COMPONENT(RigidBody)

    float mass = 1;  // kg; values below 1e-6 count as 1e-6
    float drag = 0;  // per second, slows linear velocity
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;         // not moved by the step (only by the transform or movePosition); still
                                      // a contact partner and a trigger actor
    glm::vec3 velocity{0.0f};         // m/s, world space
    glm::vec3 angularVelocity{0.0f};  // rad/s, world space
    RigidBodyConstraints constraints = RigidBodyConstraints::None;

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Moves to the pose at the next fixed step (swept for triggers on the way); meant for kinematic bodies.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Motion of the body over the last fixed step, per second (also for kinematic bodies).
    glm::vec3 pointVelocity() const { return pointVelocity_; }

    // A dynamic body that has stayed still for half a second (25 fixed steps) sleeps: the step leaves it
    // out, its velocity reads 0, and the contacts and triggers it had go on reporting "stay" unchanged
    // (no exit and enter while it sleeps). It wakes at the next step after a force, a velocity or a move
    // target is given, its transform is moved, something it touches moves or goes, something new starts
    // touching it, gravity changes, or wakeUp() is called. Kinematic bodies never sleep.
    bool isSleeping() const { return sleeping_; }
    void wakeUp() { wakeRequested_ = true; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    glm::vec3 pendingAcceleration_{0.0f};
    glm::vec3 moveTarget_{0.0f};
    glm::quat rotationTarget_{1, 0, 0, 0};
    bool hasMoveTarget_ = false;
    bool hasRotationTarget_ = false;
    glm::vec3 pointVelocity_{0.0f};
    bool sleeping_ = false;
    bool wakeRequested_ = false;
    detail::PhysicsSlot slot_;
};

}  // namespace engine
