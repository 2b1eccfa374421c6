#pragma once
// The character mover: an upright capsule moved by move(), sliding along walls and floors, stepping onto
// low ledges and stopped by slopes past its limit. It is a collider (queries see it) and an actor for
// contacts and triggers, but not a rigid body: nothing pushes it. It is always solid (isTrigger is ignored).
#include <glm/vec3.hpp>

#include "engine/physics/character_solver.h"
#include "engine/physics/collider.h"

namespace engine {

class CharacterController final : public Collider {
public:
    HUERTO_COMPONENT(CharacterController)

    // Units and ranges as in MoverSettings.
    float slopeLimit = kMoverDefaults.slopeLimit;  // degrees; steeper ground is a wall
    float stepOffset = kMoverDefaults.stepOffset;  // metres; taller ledges are walls
    float skinWidth = kMoverDefaults.skinWidth;    // metres kept from surfaces
    float minMoveDistance = 0.0f;                  // shorter moves are ignored (the flags are then None)

    ColliderType type() const override { return ColliderType::Capsule; }
    // Scaled by the object's largest horizontal scale; height by its vertical scale.
    float radius() const { return radius_; }
    void setRadius(float radius);
    // End to end, caps included.
    float height() const { return height_; }
    void setHeight(float height);

    // Moves by `motion` (world space) this call; never through or into solid colliders. Returns where the
    // capsule was touched. A disabled controller does not move and returns None.
    CollisionFlags move(const glm::vec3& motion);
    // The same over a time step of `dt` seconds (what velocity() divides by; the frame time by default).
    CollisionFlags move(const glm::vec3& motion, float dt);
    // The solver settings this controller moves with (its height gives the distance to its bottom).
    MoverSettings moverSettings() const;
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Distance actually moved by the last move() over the frame time it ran in.
    glm::vec3 velocity() const { return velocity_; }

private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
