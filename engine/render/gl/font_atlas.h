#pragma once
// One font baked into a texture (Latin-1: code points 32 to 255) and laid out into glyph quads.
#include <epoxy/gl.h>

#include <array>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    glm::vec2 min, max;      // in font pixels at the baked size, y up from the baseline
    glm::vec2 uvMin, uvMax;  // texture coordinates, v down
};

class FontAtlas {
public:
    // Pixels; text of other sizes scales these quads: big titles are drawn from a sharp bake, and smaller
    // text from the atlas's mip levels.
    static constexpr float kBakedSize = 64.0f;
    static constexpr int kFirst = 32, kCount = 224;

    // False (with a warning) when the font file cannot be read or baked.
    bool load(const std::string& path);
    bool loaded() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }
    ~FontAtlas();

    // Advance width of a line in baked pixels.
    float lineWidth(std::string_view utf8Line) const;
    // Appends the quads of one line starting at x = 0 on the baseline.
    void layoutLine(std::string_view utf8Line, std::vector<GlyphQuad>& out) const;

    // Decodes the next code point and advances i; invalid bytes read as '?'.
    static int nextCodePoint(std::string_view s, std::size_t& i);

private:
    struct Baked {
        float x0, y0, x1, y1, xoff, yoff, xadvance;
    };
    static constexpr int kSize = 1024, kPadding = 4;
    std::array<Baked, kCount> glyphs_{};
    GLuint texture_ = 0;
};

// The first font found of the usual Debian font packages, or empty.
std::string findDefaultFont();

}  // namespace engine
