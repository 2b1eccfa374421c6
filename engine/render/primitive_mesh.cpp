/*
 * Builds positions, normals and triangle indices for the unit shapes. buildPrimitiveMesh starts
 * from an empty mesh and lets the helpers append to it; each helper offsets its indices by the
 * vertices already there, so several pieces can share one mesh. Flat faces go through addQuad,
 * while round shapes turn a list of profile rows around Y, with capRows supplying the half-sphere
 * rows.
 */
#include "engine/render/primitive_mesh.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr int kSegments = 16;  // around the Y axis
constexpr int kRings = 8;      // pole to pole of a sphere, or of a capsule's caps together

// u and v are half edges: vectors of length 0.5 give a 1 x 1 face, centred 0.5 along the normal.
// Faces share no corners, so each keeps its flat normal; a box has 24 vertices and 36 indices.
void addQuad(PrimitiveMesh& m, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 c = normal * 0.5f;
    for (glm::vec3 p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A surface of revolution around Y from a profile of (radius, y, normal radius, normal y) rows.
struct ProfilePoint {
    float radius, y, nr, ny;
};

// Rows must run from bottom to top, which makes the triangles counter-clockwise seen from outside.
void addRevolution(PrimitiveMesh& m, const std::vector<ProfilePoint>& profile) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            // The last column lands on the first one again after a full turn, so a row has 17
            // vertices and s + 1 needs no wrap-around.
            const float a = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            const float ca = std::cos(a), sa = std::sin(a);
            m.positions.emplace_back(p.radius * ca, p.y, p.radius * sa);
            m.normals.push_back(glm::normalize(glm::vec3(p.nr * ca, p.ny, p.nr * sa)));
        }
    const auto row = static_cast<std::uint32_t>(kSegments + 1);
    // Written as r + 1 < size because size() - 1 would wrap to a huge value for an empty profile.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            const std::uint32_t a = base + r * row + s, b = a + row;
            for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
}

// The rim gets vertices of its own, since its normals point along Y while those of the cylinder's
// side point outward.
void addDisc(PrimitiveMesh& m, float y, float ny) {
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.emplace_back(0, y, 0);
    m.normals.emplace_back(0, ny, 0);
    for (int s = 0; s <= kSegments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
        m.positions.emplace_back(0.5f * std::cos(a), y, 0.5f * std::sin(a));
        m.normals.emplace_back(0, ny, 0);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        // The order flips with ny, so either disc is counter-clockwise seen from the side its
        // normal points to.
        if (ny > 0)
            for (std::uint32_t i : {centre, a + 1, a}) m.indices.push_back(i);
        else
            for (std::uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
    }
}

// Half-sphere rows of radius 0.5 around y = centreY, from the equator toward the pole in `dir`.
void capRows(std::vector<ProfilePoint>& rows, float centreY, float dir, bool fromEquator) {
    const int n = kRings / 2;
    for (int i = 0; i <= n; ++i) {
        // With fromEquator false the rows run from pole to equator, as a lower cap needs to keep
        // the profile rising.
        const int k = fromEquator ? i : n - i;
        const float a = glm::half_pi<float>() * static_cast<float>(k) / n;
        const float nr = std::cos(a), ny = std::sin(a) * dir;
        rows.push_back({0.5f * nr, centreY + 0.5f * ny, nr, ny});
    }
}

}  // namespace

PrimitiveMesh buildPrimitiveMesh(PrimitiveKind kind) {
    PrimitiveMesh m;
    switch (kind) {
        case PrimitiveKind::Box:
            addQuad(m, {1, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0});
            addQuad(m, {-1, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f});
            addQuad(m, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
            addQuad(m, {0, -1, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
            addQuad(m, {0, 0, 1}, {0, 0.5f, 0}, {0.5f, 0, 0});
            addQuad(m, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
            break;
        case PrimitiveKind::Plane:
            addQuad(m, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
            // addQuad put the face at y = 0.5; the plane lies through the origin. This moves all
            // vertices, so it relies on the quad being alone in the mesh.
            for (auto& p : m.positions) p.y = 0;
            break;
        case PrimitiveKind::Sphere: {
            std::vector<ProfilePoint> rows;
            capRows(rows, 0, -1, false);
            rows.pop_back();  // the equator comes again from the upper cap
            capRows(rows, 0, 1, true);
            addRevolution(m, rows);
            break;
        }
        case PrimitiveKind::Capsule: {
            std::vector<ProfilePoint> rows;
            capRows(rows, -0.5f, -1, false);
            // Both equators stay here, at y = -0.5 and 0.5: the band between them is the straight
            // side.
            capRows(rows, 0.5f, 1, true);
            addRevolution(m, rows);
            break;
        }
        case PrimitiveKind::Cylinder:
            addRevolution(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
            addDisc(m, 1, 1);
            addDisc(m, -1, -1);
            break;
        case PrimitiveKind::Mesh:
            break;
    }
    return m;
}

}  // namespace engine
