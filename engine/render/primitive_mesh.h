#pragma once
// Triangle meshes of the unit primitive shapes (see PrimitiveKind), with normals, for the renderer.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/shape_renderer.h"

namespace engine {

struct PrimitiveMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // one per position, unit length
    std::vector<std::uint32_t> indices;  // three per triangle
};

// Mesh has no unit shape: it comes back empty.
PrimitiveMesh buildPrimitiveMesh(PrimitiveKind kind);

}  // namespace engine
