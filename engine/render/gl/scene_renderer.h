#pragma once
// Draws the 3D scene from a camera: every enabled ShapeRenderer, instanced so that each primitive kind
// costs one draw call (meshes one each), lit by the first directional light, fogged toward the sky
// colour; particle systems as points and trails as lines.
#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/shape_renderer.h"

namespace engine {

class Camera;

struct FrameStats {
    int drawCalls = 0;
    int shapes = 0;
};

class SceneRenderer {
public:
    Color skyColor{0.55f, 0.72f, 0.90f, 1.0f};
    float fogStart = 40.0f, fogEnd = 160.0f;  // metres from the camera

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to the sky colour and draws; returns the view-projection used, for world-space UI.
    glm::mat4 draw(const Camera* camera, int width, int height, FrameStats& stats);

private:
    struct Instance {
        float model[16];
        float color[4];
    };
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    MeshBuffers upload(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                       const std::vector<std::uint32_t>& indices);
    void release(MeshBuffers& m);
    MeshBuffers& meshFor(const ShapeRenderer& shape);
    void drawPoints(const glm::mat4& viewProj, FrameStats& stats);

    GlProgram program_;
    GlProgram pointProgram_;
    GLuint instanceVbo_ = 0;
    std::array<MeshBuffers, kPrimitiveKindCount> kinds_{};
    std::unordered_map<std::uint64_t, MeshBuffers> meshes_;  // by object id, for collider meshes
    std::array<std::vector<Instance>, kPrimitiveKindCount> batches_;
    struct TrailTail {
        glm::vec3 position;
        std::uint64_t drawn;  // the draw it was last seen in
    };
    std::unordered_map<std::uint64_t, TrailTail> trailTails_;  // by object id
    std::uint64_t draws_ = 0;
    std::vector<float> points_;  // x, y, z, r, g, b per point or line end
    GLuint pointVao_ = 0, pointVbo_ = 0;
};

}  // namespace engine
