#pragma once
// The character mover's solver: a capsule slides along what it hits (plane clipping on convex sweeps),
// steps onto low ledges and treats slopes past its limit as walls. It is a pure function: all geometry
// comes through MoverWorld, so it can be tested on analytic shapes.
#include <array>
#include <glm/vec3.hpp>
#include <span>

namespace engine {

enum class CollisionFlags : unsigned { None = 0, Sides = 1u << 0, Above = 1u << 1, Below = 1u << 2 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(unsigned(a) | unsigned(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool hasFlag(CollisionFlags set, CollisionFlags flag) {
    return (unsigned(set) & unsigned(flag)) != 0;
}

struct MoverHit {
    float fraction = 1;      // of the swept motion where the capsule first touches, 0..1
    glm::vec3 normal{0.0f};  // surface normal, facing the capsule
    glm::vec3 point{0.0f};   // on the surface
    int id = -1;             // what was hit, as the world names it
};

struct MoverPenetration {
    glm::vec3 normal{0.0f};  // direction that takes the capsule out
    float depth = 0;         // > 0
    int id = -1;
};

// The geometry a capsule moves through. Positions are the capsule's centre; the world knows its size.
class MoverWorld {
public:
    virtual ~MoverWorld() = default;
    // First blocking hit of the capsule moved from `from` by `motion`. A capsule touching or overlapping a
    // surface and moving into it hits at fraction 0; one moving away from it or along it does not hit.
    virtual bool sweep(const glm::vec3& from, const glm::vec3& motion, MoverHit& hit) = 0;
    // Overlaps of the capsule placed at `at`; writes at most out.size() and returns how many it wrote.
    virtual int penetrations(const glm::vec3& at, std::span<MoverPenetration> out) = 0;
    // A thin ray (unit direction) against solid geometry, used to read the surface under a contact.
    virtual bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         MoverHit& hit) = 0;
};

struct MoverSettings {
    float skinWidth = 0.08f;   // gap kept from surfaces, metres, >= 0; ground within it counts as touched
    float slopeLimit = 45.0f;  // steepest walkable slope, degrees, clamped to 0..90; steeper ones are walls
    float stepOffset = 0.3f;   // tallest ledge stepped onto while grounded, metres, >= 0
    float bottom = 1.0f;       // from the capsule's centre down to its lowest point (half its height)
    int maxIterations = 5;     // slide iterations per pass, >= 1
};

// The one place the mover's defaults live: the component starts from them.
inline constexpr MoverSettings kMoverDefaults{};

struct MoverContact {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    int id = -1;
};

struct MoveResult {
    static constexpr int kMaxContacts = 16;  // further contacts of one move are not listed
    glm::vec3 position{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    glm::vec3 groundNormal{0.0f};  // zero when not grounded
    int contactCount = 0;
    std::array<MoverContact, kMaxContacts> contacts{};
};

// Removes from v what would go into any of the planes (normals face the free side): it slides along one
// plane, along the crease of two, and stops in a corner of three or more.
glm::vec3 clipAgainstPlanes(const glm::vec3& v, std::span<const glm::vec3> normals);

// Moves a capsule centred at `start` by `motion` (world units, +Y up). The move runs in three passes: up
// (the step lift and any upward motion), sideways, then down (the lift again and any downward motion).
// A lift that ends on unwalkable ground higher than the start is undone. Starting overlaps are pushed
// out first; a result that would end inside geometry falls back to the start.
MoveResult solveCharacterMove(const MoverSettings& settings, const glm::vec3& start, const glm::vec3& motion,
                              bool wasGrounded, MoverWorld& world);

}  // namespace engine
