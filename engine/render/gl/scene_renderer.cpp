/*
 * Draws the world in two stages, solid shapes and then effects, with the view-projection matrix
 * computed from the camera. Enabled shapes are first sorted into per-kind lists of instance data;
 * a primitive kind then goes out as one instanced call, while collider meshes are drawn singly
 * from buffers cached by object id. One streaming buffer carries the instance data for both, and
 * it is refilled before each draw. Effects share a second buffer, with points at the front and
 * line ends behind them. The GL context must be current throughout, destruction included.
 */
#include "engine/render/gl/scene_renderer.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/fx/fx_registry.h"
#include "engine/fx/light.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

namespace {

// A mat4 attribute takes four consecutive locations, so aModel fills 2 to 5 and the colour follows
// at 6. The locations must match the floatAttribute() calls in upload().
const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
})";

// Alpha above 1 marks an unlit shape (the instance colour carries the flag, so one batch holds both).
const char* kShapeFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb;
    if (vColor.a <= 1.0) {
        float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
        c = c * (uAmbient + diffuse * uLightColor);
    }
    float d = distance(vWorld, uEye);
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c, uSky, fog), 1.0);
})";

// Positions arrive in world space already, so there is no model matrix. The same program serves
// points and lines; the point size has no effect on lines.
const char* kPointVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProj;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = 4.0;
})";

const char* kPointFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); })";

}  // namespace

SceneRenderer::SceneRenderer()
    : program_(kShapeVertex, kShapeFragment), pointProgram_(kPointVertex, kPointFragment) {
    // This buffer must exist before the first upload(), which records its name in the vertex array
    // it builds.
    glGenBuffers(1, &instanceVbo_);
    for (int k = 0; k < kPrimitiveKindCount; ++k) {
        PrimitiveMesh m = buildPrimitiveMesh(static_cast<PrimitiveKind>(k));
        // A kind without built-in geometry keeps a zero vertex array, which drawBatch takes as
        // nothing to draw.
        if (!m.indices.empty()) kinds_[k] = upload(m.positions, m.normals, m.indices);
    }
    glGenVertexArrays(1, &pointVao_);
    glGenBuffers(1, &pointVbo_);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
    floatAttribute(0, 3, 6 * sizeof(float), 0);
    floatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& k : kinds_) release(k);
    for (auto& [id, m] : meshes_) release(m);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &pointVbo_);
    glDeleteVertexArrays(1, &pointVao_);
}

// Builds a vertex array holding both the mesh's own vertices and the layout of the shared instance
// buffer, so a draw has only to bind it. Positions and normals are interleaved as six floats per
// vertex. The caller owns the result and gives it back through release().
SceneRenderer::MeshBuffers SceneRenderer::upload(const std::vector<glm::vec3>& positions,
                                                 const std::vector<glm::vec3>& normals,
                                                 const std::vector<std::uint32_t>& indices) {
    MeshBuffers m;
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * 6);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Normals may be fewer than positions; the vertices left over point straight up.
        const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
        interleaved.insert(interleaved.end(),
                           {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    floatAttribute(0, 3, 6 * sizeof(float), 0);
    floatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
    // The vertex array remembers its index buffer binding, so this has to happen while m.vao is
    // bound and stay bound until the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The per-instance attributes read the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // One call per matrix column, at byte offsets 0, 16, 32 and 48. The divisor of 1 advances the
    // attribute once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) floatAttribute(2 + c, 4, sizeof(Instance), c * 4 * sizeof(float), 1);
    floatAttribute(6, 4, sizeof(Instance), offsetof(Instance, color), 1);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(indices.size());
    return m;
}

void SceneRenderer::release(MeshBuffers& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Zeroing the names means a second release of the same entry does nothing.
    m = {};
}

// Uploads a collider's mesh the first time its object is drawn and returns the cached buffers from
// then on. An object with no mesh collider, or one without indices, gets an empty entry that
// drawBatch skips. Later changes to the collider's vertices are not picked up, since only a fresh
// entry uploads.
SceneRenderer::MeshBuffers& SceneRenderer::meshFor(const ShapeRenderer& shape) {
    auto [it, fresh] = meshes_.try_emplace(shape.gameObject().id());
    if (fresh) {
        const auto* mc = shape.getComponent<MeshCollider>();
        if (mc && !mc->indices().empty()) {
            std::vector<std::uint32_t> idx(mc->indices().begin(), mc->indices().end());
            // Flat normals would need split vertices; one upward normal shades ground meshes well enough.
            std::vector<glm::vec3> normals(mc->vertices().size(), glm::vec3(0, 1, 0));
            it->second = upload(mc->vertices(), normals, idx);
        }
    }
    return it->second;
}

glm::mat4 SceneRenderer::draw(const Camera* camera, int width, int height, FrameStats& stats) {
    glViewport(0, 0, width, height);
    glClearColor(skyColor.r, skyColor.g, skyColor.b, 1.0f);
    // Clearing depth works only while depth writes are on, which is why the world canvas pass
    // turns them back on when it ends.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Engine* eng = Engine::current();
    // With no camera, engine or working program the frame is just sky, and the caller gets an
    // identity matrix.
    if (!camera || !eng || !program_.valid()) return glm::mat4(1.0f);

    const Transform& ct = camera->gameObject().transform();
    const glm::vec3 eye = ct.position();
    // The world is left-handed with the camera looking along its forward axis. The projection is
    // the matching left-handed one, with depth from -1 to 1 as GL expects by default.
    const glm::mat4 view = glm::lookAtLH(eye, eye + ct.forward(), ct.up());
    // These limits keep the projection finite whatever the camera holds: near and far both 0
    // become 0.001 and 0.002, and a height of 0 counts as 1 in the aspect ratio.
    const float fov = glm::radians(glm::clamp(camera->fieldOfView, 0.001f, 179.0f));
    const float nearPlane = std::max(camera->nearClipPlane, 0.001f);
    const float farPlane = std::max(camera->farClipPlane, nearPlane + 0.001f);
    const glm::mat4 proj = glm::perspectiveLH_NO(
        fov, static_cast<float>(width) / static_cast<float>(std::max(height, 1)), nearPlane, farPlane);
    const glm::mat4 viewProj = proj * view;

    // Direction in which the light travels, used with white at full intensity when no directional
    // light is registered. The shader negates it to compare with the surface normal.
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
    Color lightColor = Color::white();
    float intensity = 1.0f;
    for (auto& b : batches_) b.clear();
    if (auto* fx = eng->findService<FxRegistry>())
        if (const Light* sun = fx->directional()) {
            lightDir = sun->gameObject().transform().forward();
            lightColor = sun->color;
            intensity = sun->intensity;
        }

    if (auto* shapes = eng->findService<ShapeRegistry>())
        for (const auto& ref : shapes->shapes.items()) {
            const ShapeRenderer* s = ref.get();
            if (!s || !s->isActiveAndEnabled()) continue;
            // Read from right to left: the unit shape is scaled to its size, moved by its offset,
            // then placed by the object's transform. The offset is therefore in the object's local
            // units and not scaled by size.
            const glm::mat4 model = glm::scale(
                glm::translate(s->gameObject().transform().localToWorldMatrix(), s->offset), s->size);
            Instance inst;
            // glm stores matrices column by column, the order in which the four column attributes
            // read them.
            std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
            inst.color[0] = s->color.r;
            inst.color[1] = s->color.g;
            inst.color[2] = s->color.b;
            // The shader lights a shape only when this is at most 1, so 2 marks it unlit. It is
            // never used as opacity, since the shape shader writes alpha 1.
            inst.color[3] = s->unlit ? 2.0f : 1.0f;
            batches_[static_cast<int>(s->kind)].push_back(inst);
            ++stats.shapes;
        }

    // The screen UI of the previous frame left depth testing off and blending on, so the state is
    // set again here. Without culling, both sides of a triangle show and winding does not matter.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(program_.uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(program_.uniform("uLightColor"), lightColor.r * intensity, lightColor.g * intensity,
                lightColor.b * intensity);
    glUniform1f(program_.uniform("uAmbient"), 0.35f);
    glUniform3f(program_.uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform3f(program_.uniform("uSky"), skyColor.r, skyColor.g, skyColor.b);
    // Fog grows linearly between the two distances: with the default 40 and 160, a point 100
    // metres away is (100 - 40) / 120 = 0.5, half sky colour.
    glUniform2f(program_.uniform("uFog"), fogStart, fogEnd);

    auto drawBatch = [&](const MeshBuffers& mesh, const Instance* data, std::size_t count) {
        if (!mesh.vao || count == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Respecifying the storage keeps the buffer's name, so the attribute pointers recorded in
        // the vertex arrays still hold. The previous contents are no longer needed once their draw
        // has been issued.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), data,
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
    };
    for (int k = 0; k < kPrimitiveKindCount; ++k) {
        if (k == static_cast<int>(PrimitiveKind::Mesh)) continue;
        drawBatch(kinds_[k], batches_[k].data(), batches_[k].size());
    }
    // Collider meshes differ per object, so each is its own draw; they are few (ground, walls).
    if (auto* shapes = eng->findService<ShapeRegistry>()) {
        std::size_t i = 0;
        for (const auto& ref : shapes->shapes.items()) {
            const ShapeRenderer* s = ref.get();
            // These conditions must match the ones that filled the batches: i counts mesh shapes
            // in the same order, and a differing test would pair objects with another's matrix.
            // The index advances even when the shape has no mesh to draw.
            if (!s || !s->isActiveAndEnabled() || s->kind != PrimitiveKind::Mesh) continue;
            drawBatch(meshFor(*s), &batches_[static_cast<int>(PrimitiveKind::Mesh)][i++], 1);
        }
    }
    glBindVertexArray(0);
    drawPoints(viewProj, stats);
    return viewProj;
}

// Gathers effects into one float array and draws it in up to two calls. It also moves the trail
// tails on, so their motion goes by draws, not by elapsed time.
void SceneRenderer::drawPoints(const glm::mat4& viewProj, FrameStats& stats) {
    Engine* eng = Engine::current();
    auto* fx = eng ? eng->findService<FxRegistry>() : nullptr;
    if (!fx || !pointProgram_.valid()) return;
    points_.clear();
    auto push = [&](glm::vec3 p, glm::vec3 c) {
        points_.insert(points_.end(), {p.x, p.y, p.z, c.x, c.y, c.z});
    };
    // A particle system shows as a small spray over its object while its particles live.
    const float t = static_cast<float>(Time::timeAsDouble());
    for (const auto& ref : fx->particles.items()) {
        const ParticleSystem* ps = ref.get();
        if (!ps || !ps->isActiveAndEnabled() || !ps->isAlive()) continue;
        const glm::vec3 at = ps->gameObject().transform().position();
        for (int i = 0; i < 12; ++i) {
            // Successive points are 2.399 radians apart and the whole spray turns by 2 radians a
            // second. The radius cycles through 0.15, 0.2, 0.25 and 0.3, and the height through 0
            // to 0.5 in steps of 0.1.
            const float a = static_cast<float>(i) * 2.399f + t * 2.0f;
            const float r = 0.15f + 0.05f * static_cast<float>(i % 4);
            push(at + glm::vec3(std::cos(a) * r, 0.1f * static_cast<float>(i % 6), std::sin(a) * r),
                 {1.0f, 0.8f, 0.4f});
        }
    }
    // Everything before this index is points and everything after is line ends. One particle
    // system gives 12 * 6 = 72 floats, so the lines then start at vertex 12.
    const std::size_t pointFloats = points_.size();
    // A trail shows as a line from where its object was a moment ago to where it is.
    for (const auto& ref : fx->trails.items()) {
        const TrailRenderer* tr = ref.get();
        if (!tr || !tr->isActiveAndEnabled() || !tr->emitting) continue;
        const GameObject& o = tr->gameObject();
        const glm::vec3 now = o.transform().position();
        // A trail seen for the first time starts its tail at the object, giving a line of no
        // length. Existing tails are left as they are by try_emplace.
        TrailTail& tail = trailTails_.try_emplace(o.id(), TrailTail{now, draws_}).first->second;
        push(tail.position, {1.0f, 1.0f, 0.8f});
        push(now, {1.0f, 1.0f, 0.8f});
        // The tail closes a quarter of the gap after being drawn: if an object jumps 4 units and
        // stops, the line is 4 long, then 3, then 2.25.
        tail.position = glm::mix(tail.position, now, 0.25f);
        tail.drawn = draws_;
    }
    // Bullets come and go by the hundred: forget the tails of trails gone, once they outnumber the live ones.
    if (trailTails_.size() > 2 * fx->trails.items().size() + 16)
        std::erase_if(trailTails_, [&](const auto& entry) { return entry.second.drawn != draws_; });
    // This must follow the clean-up, which recognises live trails by the current number.
    ++draws_;
    if (points_.empty()) return;
    glUseProgram(pointProgram_.id());
    glUniformMatrix4fv(pointProgram_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // Without this, core GL ignores the size written by the vertex shader.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points_.size() * sizeof(float)), points_.data(),
                 GL_STREAM_DRAW);
    if (pointFloats > 0) {
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointFloats / 6));
        ++stats.drawCalls;
    }
    if (points_.size() > pointFloats) {
        glDrawArrays(GL_LINES, static_cast<GLsizei>(pointFloats / 6),
                     static_cast<GLsizei>((points_.size() - pointFloats) / 6));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace engine
