/*
 * Bakes a range of characters from a TrueType font into a single-channel GL texture, then lays out
 * lines of UTF-8 text as textured quads. load must succeed before the layout methods give useful
 * results, and it and the destructor need a current GL context. lineWidth and layoutLine decode,
 * substitute and advance in the same way, so a measured width matches the quads; both work at the
 * baked size.
 */
#include "engine/render/gl/font_atlas.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

std::string findDefaultFont() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        std::error_code ec;
        // The error_code overload makes an unreadable path count as absent instead of throwing; if
        // none exists the result is an empty string.
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool FontAtlas::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as empty, so this one test covers both cases.
    if (ttf.empty()) {
        Log::warning("Renderer: no font at '" + path + "': texts are not drawn");
        return false;
    }
    std::vector<unsigned char> pixels(kSize * kSize);
    std::array<stbtt_packedchar, kCount> packed{};
    stbtt_pack_context pack;
    // The padding keeps each glyph's neighbours out of the smaller mip levels that small text samples.
    bool baked = stbtt_PackBegin(&pack, pixels.data(), kSize, kSize, 0, kPadding, nullptr) != 0;
    if (baked) {
        baked = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakedSize, kFirst, kCount, packed.data()) != 0;
        // Ends the packing even when the range did not fit, but not when PackBegin itself failed.
        stbtt_PackEnd(&pack);
    }
    if (!baked) {
        Log::warning("Renderer: font '" + path + "' cannot be baked: texts are not drawn");
        return false;
    }
    for (int i = 0; i < kCount; ++i) {
        const auto& b = packed[i];
        glyphs_[i] = {static_cast<float>(b.x0),
                      static_cast<float>(b.y0),
                      static_cast<float>(b.x1),
                      static_cast<float>(b.y1),
                      b.xoff,
                      b.yoff,
                      b.xadvance};
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed single bytes; the default alignment of 4 would misread any width
    // that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Small text samples a finer level than the filter would pick, so its strokes stay crisp.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.7f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Needs i < s.size() and consumes at least one byte, so callers' loops end. C3 A9 decodes as (3 <<
// 6) | 0x29 = 233. An unexpected byte inside a sequence yields '?' and is left for the next call.
int FontAtlas::nextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int len = c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : c >= 0xf0 && c <= 0xf4 ? 3 : -1;
    if (len < 0) return '?';
    int cp = c & (0x3f >> len);
    for (int k = 0; k < len; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return cp;
}

float FontAtlas::lineWidth(std::string_view line) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size();) {
        int cp = nextCodePoint(line, i);
        if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
        w += glyphs_[cp - kFirst].xadvance;
    }
    return w;
}

void FontAtlas::layoutLine(std::string_view line, std::vector<GlyphQuad>& out) const {
    float x = 0;
    for (std::size_t i = 0; i < line.size();) {
        int cp = nextCodePoint(line, i);
        if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
        const Baked& g = glyphs_[cp - kFirst];
        // A glyph without pixels, such as a space, adds no quad but still moves the pen.
        if (g.x1 > g.x0) {
            const float x0 = x + g.xoff, x1 = x0 + (g.x1 - g.x0);
            // stb offsets run down from the baseline and the quad's y runs up: yoff -20 with
            // height 24 gives top 20 and bottom -4.
            const float top = -g.yoff, bottom = top - (g.y1 - g.y0);
            out.push_back(
                {{x0, bottom}, {x1, top}, {g.x0 / kSize, g.y0 / kSize}, {g.x1 / kSize, g.y1 / kSize}});
        }
        x += g.xadvance;
    }
}

}  // namespace engine
