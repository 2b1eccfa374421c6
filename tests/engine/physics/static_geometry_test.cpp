/*
 * Builds small scenes of colliders, collects them into one triangle list and checks that list by
 * geometry instead of by a fixed vertex order. Two helpers turn index triples into normals and
 * areas, which the box and round shape tests use to prove that surfaces face outward and have the
 * right size. The other tests check which colliders are taken and that mesh triangles keep their
 * winding. Colliders are read at the moment of collecting, so objects destroyed within a test need
 * a frame to pass before the next collection.
 */
#include "engine/physics/static_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class StaticGeometryTest : public testing_support::EngineTest {};

// Here t is the position of the triangle's first index, so it moves in steps of three. The length
// of the result is twice the triangle's area, and its sign depends on the winding, which is how
// the tests detect a flipped face.
glm::vec3 triangleNormal(const StaticGeometry& g, std::size_t t) {
    const glm::vec3 a = g.vertices[g.indices[t]], b = g.vertices[g.indices[t + 1]],
                    c = g.vertices[g.indices[t + 2]];
    return glm::cross(b - a, c - a);  // area-weighted; clockwise seen from the front
}

float totalArea(const StaticGeometry& g) {
    float area = 0;
    // Writing the bound as t + 2 keeps the loop from reading past the end and avoids an unsigned
    // underflow on an empty list, which gives an area of 0.
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3)
        area += 0.5f * glm::length(triangleNormal(g, t));
    return area;
}

TEST_F(StaticGeometryTest, ABoxGivesTwelveOutwardTrianglesOnItsCorners) {
    const glm::vec3 center(1, 2, 3);
    const glm::quat rot = aboutY(30);
    // Size, rotation and scale are all set, so a result that ignores one of them or applies them
    // in the wrong order misses the expected corners.
    GameObject& o = box("Crate", center, {2, 4, 6}, 0, false, rot);
    o.transform().setLocalScale({1, 0.5f, 1});  // 2 x 2 x 6 in the world
    const StaticGeometry g = collectStaticGeometry();
    // Six faces of two triangles with three indices each: 6 * 2 * 3 = 36.
    ASSERT_EQ(g.indices.size(), 36u);
    for (int i : g.indices) ASSERT_TRUE(i >= 0 && i < int(g.vertices.size()));

    // Every corner of the box is there, and nothing else.
    std::vector<glm::vec3> corners;
    // The three low bits of i pick the sign on each axis: i = 5 is binary 101 and gives (1, -1, 3)
    // before rotation.
    for (int i = 0; i < 8; ++i)
        corners.push_back(center + rot * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 3 : -3));
    // Vertices may repeat, since faces can have their own copies, so the check goes both ways
    // instead of comparing counts: each vertex is a corner, and each corner has a vertex.
    for (const glm::vec3& v : g.vertices) {
        const bool known = std::any_of(corners.begin(), corners.end(),
                                       [&](const glm::vec3& c) { return glm::length(c - v) < 1e-4f; });
        EXPECT_TRUE(known) << v.x << " " << v.y << " " << v.z;
    }
    for (const glm::vec3& c : corners) {
        const bool present = std::any_of(g.vertices.begin(), g.vertices.end(),
                                         [&](const glm::vec3& v) { return glm::length(c - v) < 1e-4f; });
        EXPECT_TRUE(present);
    }

    // Faces point outward; the top two face up (clockwise seen from above); the area is the box's.
    int up = 0;
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        const glm::vec3 n = triangleNormal(g, t);
        const glm::vec3 mid =
            (g.vertices[g.indices[t]] + g.vertices[g.indices[t + 1]] + g.vertices[g.indices[t + 2]]) / 3.0f;
        // The box is convex, so a normal that agrees with the direction from the centre to the
        // triangle points outward.
        EXPECT_GT(glm::dot(n, mid - center), 0) << "triangle " << t / 3;
        // Turning about Y leaves the side normals at y = 0, so just the top face passes this
        // limit.
        if (glm::normalize(n).y > 0.99f) ++up;
    }
    EXPECT_EQ(up, 2);
    // For 2 x 2 x 6 this is 2 * (4 + 12 + 12) = 56. Missing or doubled triangles would change it.
    EXPECT_NEAR(totalArea(g), 2 * (2 * 2 + 2 * 6 + 2 * 6), 1e-3f);
}

TEST_F(StaticGeometryTest, OnlyEnabledSolidCollidersThatStayPutAreCollected) {
    box("Level", {0, 0, 0}, {1, 1, 1});
    box("Trigger", {5, 0, 0}, {1, 1, 1}, 0, true);
    box("Disabled", {10, 0, 0}, {1, 1, 1}).getComponent<Collider>()->setEnabled(false);
    box("Falling", {15, 0, 0}, {1, 1, 1}).addComponent<RigidBody>();
    // A kinematic body is not pushed by the simulation, so it counts as geometry that stays put,
    // unlike the falling one above.
    box("Platform", {20, 0, 0}, {1, 1, 1}).addComponent<RigidBody>().isKinematic = true;
    GameObject& player = GameObject::create("Player");
    player.addComponent<CharacterController>();
    const StaticGeometry g = collectStaticGeometry();
    ASSERT_EQ(g.indices.size(), 2u * 36u) << "the level box and the kinematic platform";
    // The index count cannot tell which two boxes were kept, but the extent can: the level starts
    // at -0.5 and the platform ends at 20.5, while the falling box would end at 15.5.
    float minX = 1e9f, maxX = -1e9f;
    for (const glm::vec3& v : g.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR(minX, -0.5f, 1e-5f);
    EXPECT_NEAR(maxX, 20.5f, 1e-5f);
}

TEST_F(StaticGeometryTest, RoundShapesAndMeshesAreClosedOrCopied) {
    sphere("Ball", {0, 0, 0}, 1);
    GameObject& pillar = GameObject::create("Pillar");
    pillar.transform().setPosition({5, 0, 0});
    auto& cap = pillar.addComponent<CapsuleCollider>();
    cap.setRadius(0.5f);
    // The height includes both caps, so the straight part is 3 - 2 * 0.5 = 2 long and runs from y
    // = -1 to 1. The clamp below uses these ends.
    cap.setHeight(3);
    StaticGeometry g = collectStaticGeometry();
    // A closed convex surface: every triangle faces away from its shape's axis, and the area is close
    // to the true one (the tessellation sits inside the surface).
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        const glm::vec3 mid =
            (g.vertices[g.indices[t]] + g.vertices[g.indices[t + 1]] + g.vertices[g.indices[t + 2]]) / 3.0f;
        // The ball ends at x = 1 and the pillar starts at 4.5, so 2.5 separates them. For the
        // capsule the reference is the nearest point on its axis, which is what makes the outward
        // test hold on the caps as well as the sides.
        const glm::vec3 axisPoint =
            mid.x < 2.5f ? glm::vec3(0) : glm::vec3(5, std::clamp(mid.y, -1.0f, 1.0f), 0);
        EXPECT_GT(glm::dot(triangleNormal(g, t), mid - axisPoint), 0);
    }
    const float pi = 3.14159265f;
    // Sphere 4 pi, capsule caps pi and capsule side 2 pi add up to 7 pi, about 22.
    const float trueArea = 4 * pi * 1 + (4 * pi * 0.25f + 2 * pi * 0.5f * 2);
    EXPECT_LT(totalArea(g), trueArea);
    EXPECT_GT(totalArea(g), 0.85f * trueArea);

    destroy(*GameObject::find("Ball"));
    destroy(pillar);
    // Lets the destruction take effect; otherwise the old shapes would be collected again with the
    // ground.
    stepFrames(1);
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -1, 0});
    // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0), so this winding faces
    // up. Reversing two indices would turn it down.
    ground.addComponent<MeshCollider>().setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    g = collectStaticGeometry();
    ASSERT_EQ(g.indices.size(), 3u);
    EXPECT_EQ(g.vertices[g.indices[1]], glm::vec3(0, -1, 1)) << "copied in its own winding, in world space";
    EXPECT_GT(triangleNormal(g, 0).y, 0);
}

TEST_F(StaticGeometryTest, NothingWithoutColliders) { EXPECT_TRUE(collectStaticGeometry().indices.empty()); }

}  // namespace
