/*
 * Builds the mesh of each primitive kind and checks its bounds, unit normals and index range. The
 * last check covers the kind that has no built-in shape and yields an empty mesh.
 */
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

using engine::PrimitiveKind;

TEST(PrimitiveMesh, EachUnitShapeHasItsDocumentedExtentAndAValidMesh) {
    struct Case {
        PrimitiveKind kind;
        // Half the size on each axis, so a y of 1.0 means two units tall and the plane's 0.0 means
        // flat.
        glm::vec3 half;
    };
    const Case cases[] = {
        {PrimitiveKind::Box, {0.5f, 0.5f, 0.5f}},     {PrimitiveKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Capsule, {0.5f, 1.0f, 0.5f}}, {PrimitiveKind::Cylinder, {0.5f, 1.0f, 0.5f}},
        {PrimitiveKind::Plane, {0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const engine::PrimitiveMesh m = engine::buildPrimitiveMesh(c.kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        // Starts inside out, so the first vertex replaces both bounds.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (glm::vec3 p : m.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Checking both ends against the same half size also proves that the shape is centred on
        // the origin.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.half[a], 1e-5f);
            EXPECT_NEAR(lo[a], -c.half[a], 1e-5f);
        }
        for (glm::vec3 n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        // An index equal to the vertex count would already read past the end.
        for (std::uint32_t i : m.indices) EXPECT_LT(i, m.positions.size());
    }
    EXPECT_TRUE(engine::buildPrimitiveMesh(PrimitiveKind::Mesh).indices.empty());
}

}  // namespace
