#pragma once
// What a scene query looks with and what it may skip: one shape description for every cast and overlap,
// and a caller's filter on the colliders it meets.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <type_traits>

namespace engine {

class Collider;
class Transform;

// The shape of a query. A cast moves it from its place along a direction; an overlap tests it where it
// is. Sizes below 0 (and non-finite ones) count as 0. A ray is a sphere of radius 0 and finds nothing in
// an overlap.
struct QueryShape {
    enum class Kind { Ray = 0, Sphere = 1, Box = 2, Capsule = 3 };

    Kind kind = Kind::Ray;
    glm::vec3 center{0.0f};  // ray origin, sphere or box centre (a capsule uses point0 and point1)
    float radius = 0;        // sphere and capsule
    glm::vec3 halfExtents{0.0f};
    glm::quat orientation{1, 0, 0, 0};     // box only; normalised before use
    glm::vec3 point0{0.0f}, point1{0.0f};  // centres of a capsule's end spheres

    static QueryShape ray(const glm::vec3& origin) { return {Kind::Ray, origin}; }
    static QueryShape sphere(const glm::vec3& center, float radius) {
        QueryShape s{Kind::Sphere, center};
        s.radius = radius;
        return s;
    }
    static QueryShape box(const glm::vec3& center, const glm::vec3& halfExtents,
                          const glm::quat& orientation = glm::quat(1, 0, 0, 0)) {
        QueryShape s{Kind::Box, center};
        s.halfExtents = halfExtents;
        s.orientation = orientation;
        return s;
    }
    static QueryShape capsule(const glm::vec3& point0, const glm::vec3& point1, float radius) {
        QueryShape s{Kind::Capsule, (point0 + point1) * 0.5f};
        s.radius = radius;
        s.point0 = point0;
        s.point1 = point1;
        return s;
    }
};

// A caller's say over which colliders a query sees, on top of its layer mask and trigger rule: return
// false to skip a collider. Rules:
// - Called at most once per collider that passes the mask and the trigger rule, before its shape is
//   tested, in no specified order; a skipped collider is as if absent (the next one along is reported).
// - It must not add, remove, enable or move colliders, nor run another query.
// - Non-owning and allocation-free: it refers to the callable it was made from, which must outlive the
//   query call (a lambda written in the call's arguments does).
// An empty filter accepts every collider.
class ColliderFilter {
public:
    ColliderFilter() = default;

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ColliderFilter> &&
             std::is_invocable_r_v<bool, const std::remove_reference_t<F>&, const Collider&>)
        ColliderFilter(F&& f)  // NOLINT: implicit, so a lambda can be passed where a filter is asked
        : target_(static_cast<const void*>(std::addressof(f))), call_([](const void* t, const Collider& c) {
              return static_cast<bool>((*static_cast<const std::remove_reference_t<F>*>(t))(c));
          }) {}

    explicit operator bool() const { return call_ != nullptr; }
    bool operator()(const Collider& c) const { return !call_ || call_(target_, c); }

private:
    const void* target_ = nullptr;
    bool (*call_)(const void*, const Collider&) = nullptr;
};

// A filter that skips the colliders on one object and on its parents: a wielder's or a thrower's own body
// (a null object skips nothing).
struct SkipSelfAndParents {
    const Transform* self = nullptr;
    bool operator()(const Collider& c) const;
};

}  // namespace engine
