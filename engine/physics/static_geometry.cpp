/*
 * Turns world-space collider shapes into triangles appended to one shared vertex and index list.
 * appendTriangles picks a builder by shape type: boxes, spheres and capsules are tessellated,
 * while mesh vertices are transformed and their triangles copied. Each builder offsets its indices
 * by the vertices already present, so earlier shapes stay intact. The tessellated shapes leave
 * their winding to addOutward, which needs its corners stored first and a reference point on the
 * inner side.
 */
#include "engine/physics/static_geometry.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/physics/shape_math.h"
#include "engine/physics/world_shape.h"

namespace engine::physics_detail {

namespace {
constexpr int kSegments = 12;  // around the axis of spheres and capsules
constexpr int kHemiRings = 4;  // from a pole to the equator

// Adds a triangle facing away from `inside` (the shape is convex, so that is outward).
void addOutward(StaticGeometry& out, int a, int b, int c, const glm::vec3& inside) {
    const glm::vec3& pa = out.vertices[a];
    const glm::vec3& pb = out.vertices[b];
    const glm::vec3& pc = out.vertices[c];
    // With this corner order the normal points to the side that sees the triangle clockwise in
    // left-handed axes: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), a face seen from above.
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, (pa + pb + pc) / 3.0f - inside) < 0) std::swap(b, c);
    out.indices.insert(out.indices.end(), {a, b, c});
}

// Spheres (a == b) and capsules: rings of vertices from one pole to the other.
void appendRounded(const WorldShape& s, StaticGeometry& out) {
    glm::vec3 w = s.b - s.a;
    const float len = glm::length(w);
    // A sphere, or a capsule too short for its radius, has no segment to give a direction, and
    // dividing by its length would fail; the rotated local Y stands in.
    w = len > 1e-6f ? w / len : s.rotation * glm::vec3(0, 1, 0);
    // The helper must not be nearly parallel to w, or the cross product below shrinks towards zero
    // and cannot be normalised.
    const glm::vec3 helper = std::fabs(w.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, w));
    const glm::vec3 v = glm::cross(w, u);

    struct Row {
        glm::vec3 center;
        float radius;
    };
    std::vector<Row> rows;
    for (int i = 0; i <= kHemiRings; ++i) {  // bottom cap, pole to equator
        const float phi = -glm::half_pi<float>() + glm::half_pi<float>() * float(i) / kHemiRings;
        rows.push_back({s.a + w * (s.radius * std::sin(phi)), s.radius * std::cos(phi)});
    }
    // Without a segment the top cap's equator would repeat the bottom cap's last row and add
    // zero-area triangles, so it is skipped: 9 rows for a sphere. A capsule has 10, its two
    // equators bounding the cylinder.
    for (int i = len > 1e-6f ? 0 : 1; i <= kHemiRings; ++i) {  // top cap, equator to pole
        const float phi = glm::half_pi<float>() * float(i) / kHemiRings;
        rows.push_back({s.b + w * (s.radius * std::sin(phi)), s.radius * std::cos(phi)});
    }

    std::vector<int> first(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        first[r] = static_cast<int>(out.vertices.size());
        // A pole's ring has shrunk to a point, so one vertex serves: a sphere gets 2 + 7 * 12 = 86
        // vertices.
        const bool pole = r == 0 || r + 1 == rows.size();
        const int count = pole ? 1 : kSegments;
        for (int k = 0; k < count; ++k) {
            const float a = glm::two_pi<float>() * float(k) / kSegments;
            out.vertices.push_back(rows[r].center + (u * std::cos(a) + v * std::sin(a)) * rows[r].radius);
        }
    }
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        const bool lowPole = r == 0, highPole = r + 2 == rows.size();
        for (int k = 0; k < kSegments; ++k) {
            const int k1 = (k + 1) % kSegments;
            const glm::vec3 mid = (rows[r].center + rows[r + 1].center) * 0.5f;
            // Clamping to the segment gives the end sphere's centre for a cap band and the middle
            // of the axis for the cylinder band.
            const glm::vec3 inside = closestOnSegment(mid, s.a, s.b);
            if (lowPole) {
                addOutward(out, first[r], first[r + 1] + k, first[r + 1] + k1, inside);
            } else if (highPole) {
                addOutward(out, first[r] + k, first[r] + k1, first[r + 1], inside);
            } else {
                addOutward(out, first[r] + k, first[r] + k1, first[r + 1] + k1, inside);
                addOutward(out, first[r] + k, first[r + 1] + k1, first[r + 1] + k, inside);
            }
        }
    }
}

void appendMesh(const WorldShape& s, const MeshCollider& mesh, StaticGeometry& out) {
    const int base = static_cast<int>(out.vertices.size());
    for (const glm::vec3& v : mesh.vertices())
        out.vertices.push_back(s.position + s.rotation * (s.scale * v));
    // An odd number of negative factors mirrors the mesh and reverses its winding, so two indices
    // of each triangle trade places. (-1,1,1) mirrors; (-1,-1,1) is just a half turn.
    const bool mirrored = s.scale.x * s.scale.y * s.scale.z < 0;
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        out.indices.push_back(base + idx[i]);
        out.indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
        out.indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
    }
}
}  // namespace

void appendTriangles(const WorldShape& shape, const Collider& collider, StaticGeometry& out) {
    switch (shape.type) {
        case ColliderType::Box:
            appendBox(out, shape.position, shape.half, shape.rotation);
            break;
        case ColliderType::Sphere: {
            WorldShape s = shape;
            // computeWorldShape leaves a and b at zero for a sphere, so a copy gets both set to
            // the centre.
            s.a = s.b = s.position;
            appendRounded(s, out);
            break;
        }
        case ColliderType::Capsule:
            appendRounded(shape, out);
            break;
        case ColliderType::Mesh:
            if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) appendMesh(shape, *mesh, out);
            break;
    }
}

}  // namespace engine::physics_detail

namespace engine {

void appendBox(StaticGeometry& out, const glm::vec3& center, const glm::vec3& half,
               const glm::quat& rotation) {
    const int base = static_cast<int>(out.vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side in x, y and z: vertex 5 is (+x, -y, +z).
        const glm::vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                              (i & 4) ? half.z : -half.z);
        out.vertices.push_back(center + rotation * local);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            // Rebuilds the vertex number from those bits. For axis 1, side 1 the corners come out
            // as base + 2, 6, 7 and 3, in order round the face.
            auto corner = [&](int su, int sv) { return base + (side << axis) + (su << u) + (sv << v); };
            const int q[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
            const glm::vec3 faceCenter = (out.vertices[q[0]] + out.vertices[q[2]]) * 0.5f;
            // Seen from outside the face, "inside" is the box centre; a flat box has no inside, so
            // push the reference point off the face along its local normal instead.
            glm::vec3 localNormal(0.0f);
            localNormal[axis] = side ? 1.0f : -1.0f;
            const glm::vec3 inside = faceCenter - rotation * localNormal;
            physics_detail::addOutward(out, q[0], q[1], q[2], inside);
            physics_detail::addOutward(out, q[0], q[2], q[3], inside);
        }
    }
}

}  // namespace engine
