#pragma once
// Draws the UI model: root canvases (and nested ones that override sorting) by sorting order over the scene,
// world-space canvases inside the scene from far to near, each element in hierarchy order. Images are
// coloured rectangles (a named sprite tints them with a colour of its own) with their fill modes; texts use
// the baked font; canvas-group alpha multiplies in.
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/scene_renderer.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Graphic;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // World-space canvases, with the scene's depth buffer: call right after the scene.
    void drawWorldCanvases(const glm::mat4& viewProj, const Camera* camera, FrameStats& stats);
    // Screen-space canvases on top of everything.
    void drawScreenCanvases(const glm::mat4& viewProj, int width, int height, FrameStats& stats);

private:
    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
        float mode, amount, origin, clockwise;  // mode: 0 solid, 1 text, 2..4 fill by FillMethod
    };
    void collectRootCanvases();
    void addCanvas(const Canvas& canvas);
    // passStart: the object whose canvas this pass draws; other canvases that sort themselves are skipped.
    void addObject(const GameObject& object, float alpha, bool passStart = false);
    void addGraphic(const Graphic& graphic, float alpha);
    void addText(const class Text& text, const glm::mat4& toWorld, float alpha);
    void quad(const glm::vec3 corners[4], glm::vec2 uvMin, glm::vec2 uvMax, const float rgba[4], float mode,
              float amount, float origin, float clockwise);
    void flush(const glm::mat4& matrix, FrameStats& stats);

    GlProgram program_;
    FontAtlas font_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<const Canvas*> roots_;
    std::vector<std::pair<float, const Canvas*>> worldRoots_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
