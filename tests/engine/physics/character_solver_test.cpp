// The mover's solver on analytic geometry: an upright capsule against half-spaces.
#include "engine/physics/character_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

using namespace engine;

namespace {

// Solid wherever dot(normal, x - point) < 0 for any plane.
class PlaneWorld : public MoverWorld {
public:
    struct Plane {
        glm::vec3 point, normal;
    };
    // half_ is half the straight part: a height of 2 and a radius of 0.5 give 0.5. A height below
    // two radii clamps to zero, which makes the shape a sphere.
    PlaneWorld(float radius, float height) : radius_(radius), half_(std::max(0.0f, height * 0.5f - radius)) {}
    void add(const glm::vec3& point, const glm::vec3& normal) {
        planes_.push_back({point, glm::normalize(normal)});
    }

    // Signed gap between the capsule at c and the plane.
    float gap(const Plane& p, const glm::vec3& c) const {
        // The capsule reaches half_ * |normal.y| + radius_ toward the plane. Over a floor at y = 0
        // with the centre at 1.08, the gap is 1.08 - 0.5 - 0.5 = 0.08; for an upright wall the
        // half_ term vanishes. fabs lets a ceiling meet the upper end.
        return glm::dot(p.normal, c - p.point) - half_ * std::fabs(p.normal.y) - radius_;
    }
    float gapTo(int plane, const glm::vec3& c) const { return gap(planes_[plane], c); }
    float lowestGap(const glm::vec3& c) const {
        float g = 1e9f;
        for (const Plane& p : planes_) g = std::min(g, gap(p, c));
        return g;
    }

    // Finds the plane met first. rate is how much the gap changes over the full motion, so falling
    // 5 m from y = 3 onto the floor gives a gap of 2 and a fraction of 2 / 5 = 0.4. When nothing
    // is met, hit stays untouched.
    bool sweep(const glm::vec3& from, const glm::vec3& motion, MoverHit& hit) override {
        ++sweeps;
        bool any = false;
        for (int i = 0; i < int(planes_.size()); ++i) {
            const Plane& p = planes_[i];
            const float rate = glm::dot(p.normal, motion);
            if (rate >= 0) continue;  // moving away or along
            const float d0 = gap(p, from);
            // Touching or overlapping while moving in counts as an immediate hit; a negative
            // fraction would place the hit behind the start.
            const float t = d0 <= 0 ? 0.0f : d0 / -rate;
            if (t > 1 || (any && t >= hit.fraction)) continue;
            any = true;
            hit.fraction = t;
            hit.normal = p.normal;
            // At a zero gap the centre is this far from the plane, so stepping back along the
            // normal lands on its surface.
            hit.point = from + motion * t - p.normal * (radius_ + half_ * std::fabs(p.normal.y));
            hit.id = i;
        }
        return any;
    }

    // Stops when out is full, so the count returned never exceeds its size. Touching, a gap of
    // exactly zero, is not an overlap, and depth is reported as a positive number.
    int penetrations(const glm::vec3& at, std::span<MoverPenetration> out) override {
        int n = 0;
        for (int i = 0; i < int(planes_.size()) && n < int(out.size()); ++i) {
            const float g = gap(planes_[i], at);
            if (g < 0) out[n++] = {planes_[i].normal, -g, i};
        }
        return n;
    }

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 MoverHit& hit) override {
        bool any = false;
        for (int i = 0; i < int(planes_.size()); ++i) {
            const Plane& p = planes_[i];
            const float rate = glm::dot(p.normal, direction);
            const float d0 = glm::dot(p.normal, origin - p.point);
            // Skips rays that run along or away from the plane or start on or behind it, so t is
            // above zero from here on; with a maxDistance of zero the next test then rejects the
            // plane before the division.
            if (rate >= 0 || d0 <= 0) continue;
            const float t = d0 / -rate;
            if (t > maxDistance || (any && t >= hit.fraction * maxDistance)) continue;
            any = true;
            hit = {t / maxDistance, p.normal, origin + direction * t, i};
        }
        return any;
    }

    int sweeps = 0;

private:
    float radius_, half_;
    std::vector<Plane> planes_;
};

constexpr float kRadius = 0.5f, kHeight = 2.0f;
// Centre of a capsule standing one skin above the ground at y = 0.
constexpr float kStand = 1.0f + 0.08f;

// A horizontal direction of length one: 0 degrees is +Z and 90 degrees is +X.
glm::vec3 dirFromDegrees(float degrees) {
    return {std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))};
}

TEST(ClipAgainstPlanes, SlidesAlongPlanesAndStopsInCorners) {
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Case {
        const char* name;
        glm::vec3 v;
        std::vector<glm::vec3> planes;
        glm::vec3 expected;
    };
    // In the V case, sliding along the first wall gives (0.5, 0, 0.5), as in the single 45-degree
    // case, but that runs into the second wall. Their shared edge is vertical, where the velocity
    // has no part, so nothing remains.
    const Case cases[] = {
        {"no planes", {1, 2, 3}, {}, {1, 2, 3}},
        {"moving away is kept", {0, 1, 1}, {y}, {0, 1, 1}},
        {"into a floor slides along it", {1, -2, 3}, {y}, {1, 0, 3}},
        {"into a wall at 45 degrees", {0, 0, 1}, {glm::normalize(glm::vec3(1, 0, -1))}, {0.5f, 0, 0.5f}},
        {"into two walls follows the crease", {1, -1, 1}, {-z, y}, {1, 0, 0}},
        {"a corner of three stops it", {-1, -1, -1}, {x, y, z}, {0, 0, 0}},
        {"two walls meeting in a V stop it",
         {0, 0, 1},
         {glm::normalize(glm::vec3(1, 0, -1)), glm::normalize(glm::vec3(-1, 0, -1))},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 r = clipAgainstPlanes(c.v, c.planes);
        EXPECT_NEAR(glm::length(r - c.expected), 0, 1e-5f) << r.x << " " << r.y << " " << r.z;
        for (const glm::vec3& n : c.planes) EXPECT_GE(glm::dot(r, n), -1e-5f);
    }
}

TEST(CharacterSolver, StandsOnTheFloorAndFallsOffNothing) {
    PlaneWorld world(kRadius, kHeight);
    world.add({0, 0, 0}, {0, 1, 0});
    MoverSettings s;
    MoveResult r = solveCharacterMove(s, {0, 3, 0}, {0, -5, 0}, false, world);
    EXPECT_NEAR(r.position.y, kStand, 1e-4f) << "lands one skin above the floor";
    EXPECT_TRUE(hasFlag(r.flags, CollisionFlags::Below));
    EXPECT_NEAR(r.groundNormal.y, 1, 1e-5f);
    ASSERT_EQ(r.contactCount, 1);
    EXPECT_EQ(r.contacts[0].id, 0);

    // A small pull down while standing still keeps it grounded without sinking into the skin.
    r = solveCharacterMove(s, r.position, {0, -0.01f, 0}, true, world);
    // The floor is 0.08 m below the capsule and the pull is 0.01 m, so the contact has to be
    // noticed across the skin, not by touching.
    EXPECT_TRUE(hasFlag(r.flags, CollisionFlags::Below));
    EXPECT_NEAR(r.position.y, kStand, 1e-4f);

    PlaneWorld empty(kRadius, kHeight);
    r = solveCharacterMove(s, {0, 3, 0}, {1, -0.5f, 0}, true, empty);
    EXPECT_EQ(r.flags, CollisionFlags::None);
    EXPECT_NEAR(glm::length(r.position - glm::vec3(1, 2.5f, 0)), 0, 1e-5f) << "a free move goes all the way";
}

TEST(CharacterSolver, SlidesAlongAWallAtAnAngleWithoutEnteringIt) {
    for (float wallAngle : {20.0f, 45.0f, 70.0f}) {
        SCOPED_TRACE(wallAngle);
        PlaneWorld world(kRadius, kHeight);
        world.add({0, 0, 0}, {0, 1, 0});
        // A wall 2 m ahead, turned so walking +Z meets it at an angle; its normal faces back toward -Z.
        const glm::vec3 n = -dirFromDegrees(wallAngle);
        world.add({0, 0, 2}, n);
        MoverSettings s;
        glm::vec3 p(0, kStand, 0);
        CollisionFlags last = CollisionFlags::None;
        for (int i = 0; i < 200; ++i) {
            const MoveResult r = solveCharacterMove(s, p, {0, -0.05f, 0.1f}, true, world);
            p = r.position;
            last = r.flags;
            ASSERT_GE(world.lowestGap(p), -1e-4f) << "step " << i;
        }
        EXPECT_TRUE(hasFlag(last, CollisionFlags::Sides));
        EXPECT_TRUE(hasFlag(last, CollisionFlags::Below));
        // Walking +Z keeps only its part along the wall: 20 m walked, 20 sin(angle) m slid.
        const glm::vec3 along = glm::normalize(glm::cross(glm::vec3(0, 1, 0), n));
        // Walking 0.1 m along +Z gains 0.1 * sin(angle) along the wall both before contact and
        // after it, so the total holds from the first step: at 45 degrees, 14.1 m of the 20.
        const float slid = std::fabs(glm::dot(p, along));
        const float expected = 20 * std::sin(glm::radians(wallAngle));
        EXPECT_GT(slid, expected * 0.95f);
        EXPECT_LT(slid, expected + 1e-3f);
        const float wallGap = world.gapTo(1, p);
        EXPECT_GE(wallGap, 0.0f);
        EXPECT_LE(wallGap, s.skinWidth + 1e-4f);
    }
}

TEST(CharacterSolver, ClimbsOnlySlopesWithinTheLimit) {
    struct Case {
        float slope, limit;
        bool climbs;
    };
    for (const Case c : {Case{45, 40, false}, Case{45, 50, true}, Case{30, 40, true}, Case{60, 59, false}}) {
        SCOPED_TRACE(std::to_string(c.slope) + " with limit " + std::to_string(c.limit));
        PlaneWorld world(kRadius, kHeight);
        world.add({0, 0, 0}, {0, 1, 0});
        // The slope rises along +Z from its toe at z = 1.
        const float a = glm::radians(c.slope);
        // The normal leans back toward -Z by the slope angle; at 45 degrees the surface gains 1 m
        // for each metre of Z.
        world.add({0, 0, 1}, {0, std::cos(a), -std::sin(a)});
        MoverSettings s;
        s.slopeLimit = c.limit;
        glm::vec3 p(0, kStand, 0);
        float highest = p.y;
        for (int i = 0; i < 120; ++i) {
            p = solveCharacterMove(s, p, {0, -0.05f, 0.08f}, true, world).position;
            highest = std::max(highest, p.y);
            ASSERT_GE(world.lowestGap(p), -1e-4f);
        }
        if (c.climbs)
            EXPECT_GT(highest, kStand + 2.0f);
        else
            EXPECT_LT(highest, kStand + 0.05f) << "reached " << highest;
    }
}

TEST(CharacterSolver, HitsTheCeilingWhenJumping) {
    PlaneWorld world(kRadius, kHeight);
    world.add({0, 0, 0}, {0, 1, 0});
    world.add({0, 2.5f, 0}, {0, -1, 0});
    MoverSettings s;
    const MoveResult r = solveCharacterMove(s, {0, kStand, 0}, {0, 1, 0}, true, world);
    EXPECT_TRUE(hasFlag(r.flags, CollisionFlags::Above));
    // The 2 m capsule's centre stays 1 m and one skin below the ceiling, at 1.42, so 0.34 m of the
    // 1 m jump is used.
    EXPECT_NEAR(r.position.y, 2.5f - 1.0f - 0.08f, 1e-4f);
}

TEST(CharacterSolver, NeverTunnelsAndPushesOutOfOverlaps) {
    PlaneWorld world(kRadius, kHeight);
    world.add({0, 0, 0}, {0, 1, 0});
    world.add({0, 0, 5}, {0, 0, -1});
    MoverSettings s;
    MoveResult r = solveCharacterMove(s, {0, kStand, 0}, {0, 0, 500}, true, world);
    EXPECT_NEAR(r.position.z, 5 - kRadius - s.skinWidth, 1e-3f);
    EXPECT_TRUE(hasFlag(r.flags, CollisionFlags::Sides));

    // Started half a metre inside the floor: lifted out before moving.
    r = solveCharacterMove(s, {0, 0.5f, 0}, {0.1f, 0, 0}, false, world);
    // The floor gap starts at 0.5 - 1 = -0.5, and the sideways 0.1 m must still be walked in full
    // after the lift.
    EXPECT_GE(world.lowestGap(r.position), -1e-3f);
    EXPECT_NEAR(r.position.x, 0.1f, 1e-4f);
}

TEST(CharacterSolver, StopsInACorner) {
    PlaneWorld world(kRadius, kHeight);
    world.add({0, 0, 0}, {0, 1, 0});
    world.add({0, 0, 2}, {0, 0, -1});
    world.add({2, 0, 0}, {-1, 0, 0});
    MoverSettings s;
    glm::vec3 p(0, kStand, 0);
    for (int i = 0; i < 100; ++i) p = solveCharacterMove(s, p, {0.1f, -0.05f, 0.1f}, true, world).position;
    // Against both walls, each within one skin.
    for (int wall : {1, 2}) {
        // The walls are planes 1 and 2 because the floor was added first. The centre ends near 2 -
        // 0.5 - 0.08 = 1.42 in x and z, out of the 10 m asked for.
        EXPECT_GE(world.gapTo(wall, p), 0.0f);
        EXPECT_LE(world.gapTo(wall, p), s.skinWidth + 1e-4f);
    }
    // sweeps adds up over the 100 moves, so this bounds the average at fewer than 16 a move.
    EXPECT_LT(world.sweeps, 100 * 16) << "each move stays within its iteration budget";
}

}  // namespace
