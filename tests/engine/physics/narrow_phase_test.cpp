// The closed-form sphere separations the bodies' contacts stand on, against analytic answers.
#include "engine/physics/narrow_phase.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using namespace engine;
using namespace engine::physics_detail;

namespace {

// Shapes are filled in by hand, so these tests need no scene, collider or engine. Fields not set
// here keep their defaults.
WorldShape sphereAt(const glm::vec3& p, float r) {
    WorldShape s;
    s.type = ColliderType::Sphere;
    s.position = p;
    s.radius = r;
    return s;
}
// `a` and `b` are the ends of the inner segment; the round caps reach `r` beyond them. With ends
// at y = -1 and 1 and radius 0.5, the top is at y = 1.5.
WorldShape capsule(const glm::vec3& a, const glm::vec3& b, float r) {
    WorldShape s;
    s.type = ColliderType::Capsule;
    s.a = a;
    s.b = b;
    s.position = (a + b) * 0.5f;
    s.radius = r;
    return s;
}
// Takes half extents, so {1, 1, 1} is a cube 2 wide, and an unrotated box unless `q` is given.
WorldShape box(const glm::vec3& p, const glm::vec3& half, const glm::quat& q = glm::quat(1, 0, 0, 0)) {
    WorldShape s;
    s.type = ColliderType::Box;
    s.position = p;
    s.half = half;
    s.rotation = q;
    return s;
}

// Distance is the gap between the surfaces and goes negative on overlap. The normal points from
// the other shape toward the sphere, and the point lies on the other shape's surface.
TEST(SphereSeparation, MatchesTheAnalyticGapNormalAndPoint) {
    // Turned by 45 degrees about Z, the unit box has an edge pointing straight up, at height
    // sqrt(2).
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    struct Case {
        const char* name;
        glm::vec3 center;
        float radius;
        WorldShape other;
        float distance;
        glm::vec3 normal, point;
    };
    // Apart: 3 - 1 - 0.5 = 1.5. Concentric centres give no direction, so up is expected, with 0 -
    // 1 - 0.5 = -1.5. For the centre inside the box, the face at x = 1 is 0.2 away, nearer than
    // any other, so the sphere has to move 0.2 plus its radius: -0.7.
    const Case cases[] = {
        {"spheres apart", {3, 0, 0}, 0.5f, sphereAt({0, 0, 0}, 1), 1.5f, {1, 0, 0}, {1, 0, 0}},
        {"spheres overlapping", {0, 1, 0}, 0.5f, sphereAt({0, 0, 0}, 1), -0.5f, {0, 1, 0}, {0, 1, 0}},
        {"concentric spheres leave upward",
         {0, 0, 0},
         0.5f,
         sphereAt({0, 0, 0}, 1),
         -1.5f,
         {0, 1, 0},
         {0, 1, 0}},
        {"capsule side",
         {0, 0, 2},
         0.5f,
         capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         1.0f,
         {0, 0, 1},
         {0, 0, 0.5f}},
        {"capsule end", {0, 3, 0}, 0.5f, capsule({0, -1, 0}, {0, 1, 0}, 0.5f), 1.0f, {0, 1, 0}, {0, 1.5f, 0}},
        {"box face", {0, 2, 0}, 0.5f, box({0, 0, 0}, {1, 1, 1}), 0.5f, {0, 1, 0}, {0, 1, 0}},
        {"box edge",
         {2, 2, 0},
         0.5f,
         box({0, 0, 0}, {1, 1, 1}),
         std::sqrt(2.0f) - 0.5f,
         glm::normalize(glm::vec3(1, 1, 0)),
         {1, 1, 0}},
        {"turned box corner up",
         {0, 3, 0},
         0.5f,
         box({0, 0, 0}, {1, 1, 1}, turned),
         3 - std::sqrt(2.0f) - 0.5f,
         {0, 1, 0},
         {0, std::sqrt(2.0f), 0}},
        {"centre inside a box leaves by the nearest face",
         {0.8f, 0, 0},
         0.5f,
         box({0, 0, 0}, {1, 2, 2}),
         -0.7f,
         {1, 0, 0},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Separation s;
        ASSERT_TRUE(sphereSeparation(c.center, c.radius, c.other, s));
        EXPECT_NEAR(s.distance, c.distance, 1e-4f);
        // The length of the difference checks all three components at once.
        EXPECT_NEAR(glm::length(s.normal - c.normal), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(s.point - c.point), 0.0f, 1e-4f);
    }
    WorldShape mesh;
    mesh.type = ColliderType::Mesh;
    Separation s;
    EXPECT_FALSE(sphereSeparation({0, 0, 0}, 1, mesh, s)) << "meshes have no closed form here";
}

TEST(CastAgainst, DispatchesByShapeAndMissesMeshes) {
    CastHit h;
    // The swept sphere has radius 0.5. Each target's nearest surface is at z = 4, so all three
    // stop after 4 - 0.5 = 3.5.
    EXPECT_EQ(castAgainst({0, 0, 0}, {0, 0, 1}, 10, 0.5f, sphereAt({0, 0, 5}, 1), h), CastOutcome::Hit);
    EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
    EXPECT_EQ(castAgainst({0, 0, 0}, {0, 0, 1}, 10, 0.5f, box({0, 0, 5}, {1, 1, 1}), h), CastOutcome::Hit);
    EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
    EXPECT_EQ(castAgainst({0, 0, 0}, {0, 0, 1}, 10, 0.5f, capsule({-1, 0, 5}, {1, 0, 5}, 1), h),
              CastOutcome::Hit);
    EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
    // The cast begins at the target's centre. That is an outcome of its own, neither hit nor miss,
    // and no distance is checked for it.
    EXPECT_EQ(castAgainst({0, 0, 5}, {0, 0, 1}, 10, 0.5f, sphereAt({0, 0, 5}, 1), h),
              CastOutcome::StartsInside);
    WorldShape mesh;
    mesh.type = ColliderType::Mesh;
    EXPECT_EQ(castAgainst({0, 0, 0}, {0, 0, 1}, 10, 0.5f, mesh, h), CastOutcome::Miss);
}

}  // namespace
