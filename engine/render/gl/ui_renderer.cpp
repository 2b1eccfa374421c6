/*
 * Turns the canvas hierarchy into one list of coloured, textured triangles and draws it in as few
 * calls as the matrices allow. Walking a canvas appends quads for its images and text to the
 * shared vertex list, and flush() draws and empties that list. A mode stored in the vertices lets
 * plain, filled and text quads mix in one batch, so paint order is simply the order of appending.
 * In a frame drawWorldCanvases() must run before drawScreenCanvases(), because it collects the
 * sorted canvases that both use.
 */
#include "engine/render/gl/ui_renderer.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Only the matrix differs between passes: corners reach the shader already transformed by their
// object, in world units or in screen pixels. The fill vector holds mode, amount, origin and
// clockwise, in that order.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = uMatrix * vec4(aPos, 1.0);
})";

// Fill modes follow the image's fill method: 2 horizontal, 3 vertical, 4 radial from the origin side.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vFill;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    float mode = vFill.x, amount = vFill.y, origin = vFill.z;
    if (mode > 0.5 && mode < 1.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
        return;
    }
    if (mode > 1.5 && mode < 2.5 && (origin < 0.5 ? vUv.x > amount : vUv.x < 1.0 - amount)) discard;
    if (mode > 2.5 && mode < 3.5 && (origin < 0.5 ? vUv.y > amount : vUv.y < 1.0 - amount)) discard;
    if (mode > 3.5) {
        vec2 d = vUv - vec2(0.5);
        // Angle from the origin side, turning clockwise (or not) on screen.
        float start = origin < 0.5 ? -1.5707963 : origin < 1.5 ? 0.0 : origin < 2.5 ? 1.5707963 : 3.1415927;
        float a = atan(d.y, d.x) - start;
        if (vFill.w > 0.5) a = -a;
        float f = fract(a / 6.2831853 + 1.0);
        if (f > amount) discard;
    }
    fragColor = vColor;
})";

// A colour of the sprite's own, so different sprites on white images still tell apart.
Color spriteTint(const Sprite& sprite) {
    // Three separate bytes of the hash give red, green and blue. A byte of 0 becomes 0.55 and 255
    // becomes 1, so tints stay light, and equal names get equal tints.
    const std::size_t h = std::hash<std::string>{}(sprite.name);
    auto channel = [&](int shift) {
        return 0.55f + 0.45f * static_cast<float>((h >> shift) & 0xff) / 255.0f;
    };
    return {channel(0), channel(8), channel(16), 1.0f};
}

}  // namespace

UiRenderer::UiRenderer() : program_(kUiVertex, kUiFragment) {
    // A missing or unreadable font is not fatal: loaded() stays false, addText() returns early and
    // images still draw.
    if (const std::string path = findDefaultFont(); !path.empty()) font_.load(path);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    floatAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, x));
    floatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, u));
    floatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, r));
    // The fill attribute reads four floats starting at mode, so amount, origin and clockwise must
    // stay right behind it in Vertex.
    floatAttribute(3, 4, sizeof(Vertex), offsetof(Vertex, mode));
    glBindVertexArray(0);
    // Without a font the text sampler still needs a texture.
    const unsigned char one = 255;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &one);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &white_);
}

// Rebuilds the list of canvases that begin a pass, in ascending sorting order so that higher ones
// paint later and on top. With no engine or UI system it is left empty, and both passes then draw
// nothing. The raw pointers are meant for the current frame only.
void UiRenderer::collectRootCanvases() {
    roots_.clear();
    Engine* eng = Engine::current();
    auto* ui = eng ? eng->findService<UiSystem>() : nullptr;
    if (!ui) return;
    for (const auto& ref : ui->canvases()) {
        const Canvas* c = ref.get();
        // A nested canvas that sorts itself is drawn in its own pass, by its order, as pointer events see it.
        if (c && c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) roots_.push_back(c);
    }
    // Stable, so canvases of equal order keep the order they were enabled in.
    std::stable_sort(roots_.begin(), roots_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void UiRenderer::quad(const glm::vec3 c[4], glm::vec2 uvMin, glm::vec2 uvMax, const float rgba[4], float mode,
                      float amount, float origin, float clockwise) {
    // Corners: lower-left, upper-left, upper-right, lower-right.
    const glm::vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    // Two triangles share the diagonal from lower-left to upper-right. The initialiser follows the
    // member order of Vertex, so the two must change together.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back({c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, rgba[0], rgba[1], rgba[2], rgba[3],
                             mode, amount, origin, clockwise});
}

// Appends what one graphic shows, with alpha being the product of the groups above it. Images
// become a single quad and text one quad per glyph; other kinds of graphic add nothing.
void UiRenderer::addGraphic(const Graphic& g, float alpha) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        Color c = image->color;
        // The sprite's pixels are not sampled; it only multiplies the image colour by its tint,
        // leaving alpha alone.
        if (image->sprite) {
            const Color t = spriteTint(*image->sprite);
            c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a};
        }
        const float rgba[4] = {c.r, c.g, c.b, c.a * alpha};
        if (rgba[3] <= 0.0f) return;
        const Rect r = image->drawnRect();
        const glm::mat4 m = g.gameObject().transform().localToWorldMatrix();
        // The rectangle is in the object's local space, so the world matrix carries rotation and
        // scale into the corners. Their order is the one quad() expects.
        const glm::vec3 corners[4] = {glm::vec3(m * glm::vec4(r.x, r.y, 0, 1)),
                                      glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1)),
                                      glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1)),
                                      glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1))};
        // Mode 0 draws the whole quad. For the others the shader discards fragments by texture
        // coordinate: a horizontal amount of 0.3 keeps x up to 0.3 from origin 0, or x from 0.7 on
        // otherwise.
        float mode = 0;
        if (image->type == ImageType::Filled) {
            if (image->fillAmount() <= 0.0f) return;
            // Radial fill measures the angle about the centre. With amount 0.25, origin 2 (top)
            // and clockwise, a fragment straight to the right has turned a quarter, 0.25, so the
            // upper right quarter is what remains.
            mode = image->fillMethod == FillMethod::Horizontal ? 2.0f
                   : image->fillMethod == FillMethod::Vertical ? 3.0f
                                                               : 4.0f;
        }
        quad(corners, {0, 0}, {1, 1}, rgba, mode, image->fillAmount(), static_cast<float>(image->fillOrigin),
             image->fillClockwise ? 1.0f : 0.0f);
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
        addText(*text, g.gameObject().transform().localToWorldMatrix(), alpha);
    }
}

// Places lines by the alignment inside the text's rectangle, working in local units and
// transforming glyph corners at the end. Lines break only at newline characters, and nothing is
// cut off at the rectangle's edge.
void UiRenderer::addText(const Text& text, const glm::mat4& toWorld, float alpha) {
    if (!font_.loaded() || text.text.empty() || text.color.a * alpha <= 0.0f) return;
    // Not checked for null here, since addGraphic() has already returned for a graphic without
    // one.
    const RectTransform* rt = text.rectTransform();
    const Rect r = rt->rect();
    // Glyph quads come at the baked size of 64, so a font size of 32 scales them by 0.5.
    const float scale = static_cast<float>(std::max(text.fontSize, 1)) / FontAtlas::kBakedSize;
    const float lineHeight = static_cast<float>(text.fontSize) * 1.2f;
    const int anchor = static_cast<int>(text.alignment);
    // The nine alignments are numbered row by row from the upper left: 5 gives column 2, right,
    // and row 1, middle.
    const int column = anchor % 3, row = anchor / 3;
    int lines = 1;
    for (char ch : text.text) lines += ch == '\n';
    const float block = lineHeight * static_cast<float>(lines);
    // Top edge of the text block, with y pointing up. Two lines of size 20 make a block of 48;
    // centred in a height of 100 its top is at (100 + 48) / 2 = 74 above the rectangle's bottom.
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
    const float rgba[4] = {text.color.r, text.color.g, text.color.b, text.color.a * alpha};
    std::string_view rest = text.text;
    for (int line = 0; line < lines; ++line) {
        const std::size_t nl = rest.find('\n');
        const std::string_view s = rest.substr(0, nl);
        // After the last line the remainder is empty. Text ending in a newline has one more, empty
        // line, which still counts toward the block's height.
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        const float w = font_.lineWidth(s) * scale;
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        // The first baseline lies 0.95 of the font size below the top: at size 20 and top 74 that
        // is 55, and the next line, 24 lower, is at 31.
        const float baseline =
            top - lineHeight * static_cast<float>(line) - static_cast<float>(text.fontSize) * 0.95f;
        glyphs_.clear();
        font_.layoutLine(s, glyphs_);
        for (const GlyphQuad& q : glyphs_) {
            const glm::vec2 lo = glm::vec2(x, baseline) + q.min * scale,
                            hi = glm::vec2(x, baseline) + q.max * scale;
            const glm::vec3 corners[4] = {glm::vec3(toWorld * glm::vec4(lo.x, lo.y, 0, 1)),
                                          glm::vec3(toWorld * glm::vec4(lo.x, hi.y, 0, 1)),
                                          glm::vec3(toWorld * glm::vec4(hi.x, hi.y, 0, 1)),
                                          glm::vec3(toWorld * glm::vec4(hi.x, lo.y, 0, 1))};
            // Atlas rows run downward: the glyph's bottom is the larger v.
            quad(corners, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, rgba, 1.0f, 0, 0, 0);
        }
    }
}

// Walks an object and its children depth first, so a parent paints below its children and later
// siblings paint above earlier ones. passStart is true only for the canvas object that opens the
// pass.
void UiRenderer::addObject(const GameObject& object, float alpha, bool passStart) {
    if (!object.activeInHierarchy()) return;
    // This loop has to finish before any graphic is added, because a group applies to graphics on
    // its own object whatever the component order. A group of 0.5 under 0.5 gives 0.25, or 0.5 if
    // it ignores its parents. A nested canvas with its own sorting ends the walk here, or its
    // content would be drawn twice.
    for (const auto& c : object.components()) {
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        else if (auto* nested = dynamic_cast<const Canvas*>(c.get());
                 !passStart && nested && nested->enabled() && nested->overrideSorting)
            return;
    }
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled() && !g->destroyed())
            addGraphic(*g, alpha);
    const Transform& t = object.transform();
    // Children are walked with passStart left off, so a self-sorting canvas below is left to its
    // own pass.
    for (int i = 0; i < t.childCount(); ++i) addObject(t.child(i).gameObject(), alpha);
}

void UiRenderer::addCanvas(const Canvas& canvas) {
    // Groups above the canvas count too.
    float alpha = 1.0f;
    // Starting from the parent is deliberate in effect: the groups on the canvas object itself are
    // multiplied in by addObject(), and would otherwise count twice.
    if (const GameObject* parent = canvas.gameObject().parentObject())
        alpha = effectiveGroupState(*parent).alpha;
    addObject(canvas.gameObject(), alpha, true);
}

// Draws the gathered vertices with one matrix and empties the list. An empty list costs no draw
// call, so callers may flush freely.
void UiRenderer::flush(const glm::mat4& matrix, FrameStats& stats) {
    if (vertices_.empty() || !program_.valid()) {
        // Dropping the vertices keeps the list from growing frame after frame when the shader is
        // unusable.
        vertices_.clear();
        return;
    }
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(program_.uniform("uFont"), 0);
    glActiveTexture(GL_TEXTURE0);
    // One texture is enough for the whole batch, as only text quads sample it.
    glBindTexture(GL_TEXTURE_2D, font_.loaded() ? font_.texture() : white_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    vertices_.clear();
}

void UiRenderer::drawWorldCanvases(const glm::mat4& viewProj, const Camera* camera, FrameStats& stats) {
    // Done even without a camera, since the screen pass reads the same list.
    collectRootCanvases();
    if (!camera) return;
    const glm::vec3 eye = camera->gameObject().transform().position();
    worldRoots_.clear();
    for (const Canvas* c : roots_)
        if (c->rootCanvas().renderMode == RenderMode::WorldSpace) {
            // The squared distance orders canvases just as the distance would, without a square
            // root. Canvases equally far away keep their sorting order.
            const glm::vec3 d = c->gameObject().transform().position() - eye;
            worldRoots_.emplace_back(glm::dot(d, d), c);
        }
    // Far to near, so nearer bars blend over farther ones; the depth test hides those behind walls.
    std::stable_sort(worldRoots_.begin(), worldRoots_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so a see-through quad cannot hide another drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& [distance, c] : worldRoots_) addCanvas(*c);
    // Corners are already in world space, so canvases with different transforms share this single
    // draw.
    flush(viewProj, stats);
    // The next frame's depth clear would have no effect with writes still off.
    glDepthMask(GL_TRUE);
}

void UiRenderer::drawScreenCanvases(const glm::mat4& viewProj, int width, int height, FrameStats& stats) {
    // Screen UI covers the scene whatever the depth buffer holds, so its order comes from the
    // canvas list alone.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Maps pixels to the screen with the origin at the lower left and y up, so overlay objects are
    // positioned in pixels.
    const glm::mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    // Overlays batch together until a camera canvas needs the other matrix.
    bool camera = false;
    for (const Canvas* c : roots_) {
        const Canvas& root = c->rootCanvas();
        if (root.renderMode == RenderMode::WorldSpace) continue;
        // A camera canvas that has no camera to use falls back to the pixel matrix, like an
        // overlay.
        const bool onCamera = root.renderMode == RenderMode::ScreenSpaceCamera && root.eventCamera();
        if (onCamera != camera) {
            // What was gathered so far belongs to the old matrix and must go out before the
            // switch. Overlay, overlay, camera, overlay, each with something visible, makes three
            // draws.
            flush(camera ? viewProj : pixels, stats);
            camera = onCamera;
        }
        addCanvas(*c);
    }
    // The last run of canvases is still waiting in the list when the loop ends.
    flush(camera ? viewProj : pixels, stats);
}

}  // namespace engine
