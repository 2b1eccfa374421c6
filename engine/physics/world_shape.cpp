/*
 * Places a collider in the world and measures the axis-aligned box around it. computeWorldShape
 * resolves offset, rotation and scale into a WorldShape; shapeBounds then works from that result,
 * going back to the collider just for mesh vertices, so both calls must be given the same
 * collider.
 */
#include "engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>
#include <limits>

#include "engine/physics/character_controller.h"

namespace engine::physics_detail {

namespace {
glm::vec3 axisVector(int axis) {
    glm::vec3 v(0.0f);
    v[axis] = 1.0f;
    return v;
}

void capsuleFrom(WorldShape& w, float radius, float height, const glm::vec3& axisDir) {
    w.radius = std::max(0.0f, radius);
    // The height includes both caps: height 2 and radius 0.5 put the end centres 0.5 from the
    // middle. A height below twice the radius gives zero, which collapses the capsule to a sphere.
    // `position` must already be set.
    const float halfSegment = std::max(0.0f, 0.5f * height - w.radius);
    w.a = w.position - axisDir * halfSegment;
    w.b = w.position + axisDir * halfSegment;
}
}  // namespace

WorldShape computeWorldShape(const Collider& collider, const glm::vec3& position, const glm::quat& rotation,
                             const glm::vec3& scale) {
    WorldShape w;
    w.type = collider.type();
    w.rotation = rotation;
    w.scale = scale;
    // The offset keeps the sign of the scale, so a mirrored object moves its shape to the other
    // side; sizes below use absolute values and stay unaffected by mirroring.
    w.position = position + rotation * (scale * collider.center());
    const glm::vec3 s = glm::abs(scale);
    // Tested before the switch because a mover ignores the object's rotation for its shape; the
    // centre offset above has still been rotated.
    if (auto* mover = dynamic_cast<const CharacterController*>(&collider)) {
        w.upright = true;
        w.rotation = glm::quat(1, 0, 0, 0);
        w.axis = 1;
        capsuleFrom(w, mover->radius() * std::max(s.x, s.z), mover->height() * s.y, glm::vec3(0, 1, 0));
        return w;
    }
    switch (w.type) {
        case ColliderType::Sphere:
            w.radius = static_cast<const SphereCollider&>(collider).radius() * std::max({s.x, s.y, s.z});
            break;
        case ColliderType::Box:
            w.half = 0.5f * static_cast<const BoxCollider&>(collider).size() * s;
            break;
        case ColliderType::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            w.axis = static_cast<int>(c.direction());
            const int u = (w.axis + 1) % 3, v = (w.axis + 2) % 3;
            // For a Y capsule under scale (2,3,1) the radius grows by 2 and the height by 3.
            capsuleFrom(w, c.radius() * std::max(s[u], s[v]), c.height() * s[w.axis],
                        rotation * axisVector(w.axis));
            break;
        }
        case ColliderType::Mesh:
            break;
    }
    return w;
}

Bounds shapeBounds(const WorldShape& w, const Collider& collider) {
    switch (w.type) {
        case ColliderType::Sphere:
            return {w.position, glm::vec3(w.radius)};
        case ColliderType::Box: {
            const glm::mat3 m = glm::mat3_cast(w.rotation);
            glm::vec3 e(0.0f);
            // Each rotated half axis adds its absolute reach: half (2,1,1) turned 45 degrees about
            // Y gives about (2.12, 1, 2.12).
            for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * w.half[col];
            return {w.position, e};
        }
        case ColliderType::Capsule:
            return Bounds::fromMinMax(glm::min(w.a, w.b) - glm::vec3(w.radius),
                                      glm::max(w.a, w.b) + glm::vec3(w.radius));
        case ColliderType::Mesh: {
            const auto* mesh = dynamic_cast<const MeshCollider*>(&collider);
            // Without vertices the loop would leave lo and hi at their inverted starting extremes,
            // so a zero-size box is returned instead.
            if (!mesh || mesh->vertices().empty()) return {w.position, glm::vec3(0.0f)};
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (const glm::vec3& v : mesh->vertices()) {
                const glm::vec3 p = w.position + w.rotation * (w.scale * v);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            return Bounds::fromMinMax(lo, hi);
        }
    }
    return {w.position, glm::vec3(0.0f)};
}

}  // namespace engine::physics_detail
