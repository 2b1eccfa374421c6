#include "engine/physics/character_solver.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

namespace engine {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kMinMove = 1e-5f;
// A hit whose normal leans down this much is overhead.
constexpr float kCeilingNormalY = -0.1f;
constexpr float kPlaneEpsilon = 1e-5f;
// Overlaps shallower than this are left alone (the sweeps' own precision is about a millimetre).
constexpr float kPenetrationSlop = 1e-4f;
constexpr float kAllowedPenetration = 2e-3f;
constexpr int kMaxPlanes = 8;
// A contact this close to the bottom of the capsule is a bump to roll over, not a wall.
constexpr float kNearlyFlatY = 0.95f;
// The surface under a contact is read by a ray this far past the contact, from this high above it.
constexpr float kProbeInset = 0.02f;
constexpr float kProbeLift = 0.05f;

enum class Pass { Up, Side, Down };

struct SlideOutcome {
    glm::vec3 position;
    bool blocked = false;
};

class Solver {
public:
    Solver(const MoverSettings& s, MoverWorld& world) : s_(s), world_(world) {
        const float limit = std::clamp(s.slopeLimit, 0.0f, 90.0f);
        // A vertical wall is never ground, whatever the limit.
        cosLimit_ = std::max(std::cos(glm::radians(limit)), 1e-3f);
        skin_ = std::max(0.0f, s.skinWidth);
        iterations_ = std::max(1, s.maxIterations);
    }

    bool walkable(const glm::vec3& n) const { return n.y >= cosLimit_; }

    // Moves by `motion`, clipping at each hit. The sweep reaches one skin further than the motion, so a
    // surface within the skin is touched (and reported) without being approached any closer.
    // `standLimit`: in a lifted move, the highest contact that can be stood on (the start's feet plus the
    // step offset); anything higher is a wall.
    SlideOutcome slide(glm::vec3 pos, const glm::vec3& motion, Pass pass, MoveResult& r,
                       float standLimit = std::numeric_limits<float>::infinity()) const {
        SlideOutcome out{pos};
        std::array<glm::vec3, kMaxPlanes> planes{};
        int planeCount = 0;
        glm::vec3 remaining = motion;
        for (int it = 0; it < iterations_; ++it) {
            const float len = glm::length(remaining);
            if (len < kMinMove) break;
            const glm::vec3 dir = remaining / len;
            MoverHit hit;
            if (!world_.sweep(out.position, dir * (len + skin_), hit)) {
                out.position += remaining;
                break;
            }
            glm::vec3 n = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : -dir;
            if (glm::dot(n, dir) >= 0) n = -dir;  // a hit is always against the motion
            const float reach = std::clamp(hit.fraction, 0.0f, 1.0f) * (len + skin_);
            const float advance = std::clamp(reach - skin_, 0.0f, len);
            out.position += dir * advance;
            out.blocked = true;
            addContact(r, hit, n);

            if (pass == Pass::Up) break;
            // The rounded bottom meets a ledge's edge at a slant: the surface under the contact tells a
            // ledge (flat top) from a real slope.
            const glm::vec3 surface = n.y > 0 ? surfaceUnder(hit.point, n) : n;
            bool ground;
            if (pass == Pass::Down) {
                ground = (walkable(n) || walkable(surface)) && hit.point.y <= standLimit;
            } else {
                // Sideways, only real slopes are climbed; ledges wait for the step lift.
                ground = walkable(n) &&
                         (n.y >= kNearlyFlatY || (walkable(surface) && glm::dot(surface, n) > 0.99f));
            }
            if (ground) {
                r.flags |= CollisionFlags::Below;
                r.groundNormal = walkable(surface) ? surface : n;
                if (pass == Pass::Down) break;  // standing: no sliding down a walkable slope
            } else if (n.y <= kCeilingNormalY) {
                r.flags |= CollisionFlags::Above;
            } else {
                r.flags |= CollisionFlags::Sides;
            }

            glm::vec3 plane = n;
            if (pass == Pass::Side && n.y > 0 && !ground) {
                // Too steep to climb: walking into it is walking into a wall.
                const glm::vec3 flat{n.x, 0.0f, n.z};
                if (glm::length(flat) > 1e-4f) plane = glm::normalize(flat);
            }
            if (planeCount < kMaxPlanes) planes[planeCount++] = plane;
            remaining = clipAgainstPlanes(dir * (len - advance), std::span(planes.data(), planeCount));
            if (glm::dot(remaining, motion) <= 0) break;  // never slide backwards
        }
        return out;
    }

    glm::vec3 surfaceUnder(const glm::vec3& point, const glm::vec3& n) const {
        glm::vec3 away{-n.x, 0.0f, -n.z};
        const float len = glm::length(away);
        away = len > 1e-4f ? away / len : glm::vec3(0.0f);
        MoverHit below;
        if (world_.raycast(point + away * kProbeInset + kUp * kProbeLift, -kUp, 2 * kProbeLift, below) &&
            glm::length(below.normal) > 0)
            return glm::normalize(below.normal);
        return n;
    }

    float deepest(const glm::vec3& pos) const {
        std::array<MoverPenetration, 8> buf{};
        const int n = world_.penetrations(pos, buf);
        float d = 0;
        for (int i = 0; i < n; ++i) d = std::max(d, buf[i].depth);
        return d;
    }

    glm::vec3 depenetrate(glm::vec3 pos) const {
        for (int it = 0; it < 4; ++it) {
            std::array<MoverPenetration, 8> buf{};
            const int n = world_.penetrations(pos, buf);
            int worst = -1;
            for (int i = 0; i < n; ++i)
                if (buf[i].depth > kPenetrationSlop && (worst < 0 || buf[i].depth > buf[worst].depth))
                    worst = i;
            if (worst < 0) break;
            const glm::vec3 nrm = glm::normalize(buf[worst].normal);
            pos += nrm * (buf[worst].depth + kPenetrationSlop);
        }
        return pos;
    }

    MoveResult attempt(const glm::vec3& begin, const glm::vec3& motion, float lift) const {
        MoveResult r;
        glm::vec3 pos = begin;
        const float rise = std::max(0.0f, motion.y);
        const float up = lift + rise;
        if (up > kMinMove) {
            const SlideOutcome u = slide(pos, kUp * up, Pass::Up, r);
            if (u.blocked && rise > 0 && u.position.y - pos.y < up - 1e-4f) r.flags |= CollisionFlags::Above;
            pos = u.position;
        }
        const glm::vec3 across{motion.x, 0.0f, motion.z};
        if (glm::length(across) > kMinMove) pos = slide(pos, across, Pass::Side, r).position;
        const float down = lift + std::max(0.0f, -motion.y);
        const float standLimit =
            lift > 0 ? begin.y - s_.bottom + lift + 1e-3f : std::numeric_limits<float>::infinity();
        if (down > kMinMove) pos = slide(pos, -kUp * down, Pass::Down, r, standLimit).position;
        r.position = pos;
        if (!hasFlag(r.flags, CollisionFlags::Below)) r.groundNormal = glm::vec3(0.0f);
        return r;
    }

private:
    static void addContact(MoveResult& r, const MoverHit& hit, const glm::vec3& n) {
        for (int i = 0; i < r.contactCount; ++i)
            if (r.contacts[i].id == hit.id && hit.id >= 0) return;  // one contact per thing touched
        if (r.contactCount < MoveResult::kMaxContacts) r.contacts[r.contactCount++] = {hit.point, n, hit.id};
    }

    const MoverSettings& s_;
    MoverWorld& world_;
    float cosLimit_ = 0.7f;
    float skin_ = 0;
    int iterations_ = 1;
};

bool clearOf(const glm::vec3& v, std::span<const glm::vec3> normals, int skipA, int skipB) {
    for (int k = 0; k < int(normals.size()); ++k)
        if (k != skipA && k != skipB && glm::dot(v, normals[k]) < -kPlaneEpsilon) return false;
    return true;
}
}  // namespace

glm::vec3 clipAgainstPlanes(const glm::vec3& v, std::span<const glm::vec3> normals) {
    if (clearOf(v, normals, -1, -1)) return v;
    const int n = int(normals.size());
    for (int i = 0; i < n; ++i) {
        const float into = glm::dot(v, normals[i]);
        if (into >= 0) continue;
        const glm::vec3 c = v - normals[i] * into;
        if (clearOf(c, normals, i, -1)) return c;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            glm::vec3 crease = glm::cross(normals[i], normals[j]);
            const float len = glm::length(crease);
            if (len < 1e-6f) continue;
            crease /= len;
            const glm::vec3 c = crease * glm::dot(v, crease);
            if (clearOf(c, normals, i, j)) return c;
        }
    }
    return glm::vec3(0.0f);
}

MoveResult solveCharacterMove(const MoverSettings& settings, const glm::vec3& start, const glm::vec3& motion,
                              bool wasGrounded, MoverWorld& world) {
    const Solver solver(settings, world);
    const glm::vec3 begin = solver.depenetrate(start);
    const bool across = glm::length(glm::vec3(motion.x, 0.0f, motion.z)) > kMinMove;
    const float lift = wasGrounded && across ? std::max(0.0f, settings.stepOffset) : 0.0f;

    MoveResult r = solver.attempt(begin, motion, lift);
    if (lift > 0 && !hasFlag(r.flags, CollisionFlags::Below) && r.position.y > begin.y + motion.y + 1e-4f) {
        // The lift carried the capsule onto something it may not stand on: walk without it.
        r = solver.attempt(begin, motion, 0.0f);
    }
    if (solver.deepest(r.position) > kAllowedPenetration) {
        const glm::vec3 fixed = solver.depenetrate(r.position);
        r.position = solver.deepest(fixed) <= kAllowedPenetration ? fixed : begin;
    }
    return r;
}

}  // namespace engine
