#pragma once
// What queries and contact callbacks hand to the game: ray and cast hits, contact points, collisions.
#include <array>
#include <glm/vec3.hpp>
#include <span>

#include "engine/core/ref.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // surface normal at point, facing the caster
    float distance = 0;      // how far the ray (or the cast shape's centre) travelled
    Ref<Collider> collider;

    GameObject* gameObject() const;
    Transform* transform() const;
    // The body that moves the collider, if any.
    RigidBody* rigidbody() const;
};

struct ContactPoint {
    glm::vec3 point{0.0f};   // on the other collider's surface
    glm::vec3 normal{0.0f};  // points from the other collider toward the receiving one
    float separation = 0;    // gap between the surfaces; negative when they overlap
};

// A contact as seen by one side of it: `collider` is always the other side.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;      // the other collider
    Ref<Collider> thisCollider;  // the receiving side's collider
    Ref<RigidBody> rigidbody;    // the other side's body, if it has one
    // Velocity of the other side minus this side's, at the moment of impact for a fresh contact.
    glm::vec3 relativeVelocity{0.0f};
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    std::span<const ContactPoint> contactPoints() const {
        return {contacts.data(), std::size_t(contactCount)};
    }
    const ContactPoint& getContact(int index) const { return contacts.at(std::size_t(index)); }
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
