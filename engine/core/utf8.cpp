/*
 * Converts between UTF-8 bytes and code points and measures text in code points. decode is the
 * strict part: valid repeats it, each call starting where the last one left pos, until the text
 * ends or a sequence fails. characterCount and lastCharacterStart look only at the top two bits of
 * each byte, so malformed text does not stop them.
 */
#include "engine/core/utf8.h"

namespace engine::utf8 {

std::optional<char32_t> decode(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;  // below this the sequence is overlong
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0u) == 0xC0u) {
        extra = 1, c = b0 & 0x1Fu, least = 0x80;
    } else if ((b0 & 0xF0u) == 0xE0u) {
        extra = 2, c = b0 & 0x0Fu, least = 0x800;
    } else if ((b0 & 0xF8u) == 0xF0u) {
        extra = 3, c = b0 & 0x07u, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // The lead byte counts among the bytes left: a three-byte sequence has extra = 2, so with 2
    // bytes left it is cut short.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        c = (c << 6) | (b & 0x3Fu);
    }
    // The bytes C0 80 give c = 0, below least = 0x80, so this second spelling of NUL is refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    pos += static_cast<std::size_t>(extra) + 1;
    return c;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool valid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!decode(text, pos)) return false;
    return true;
}

std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    return n;
}

std::size_t lastCharacterStart(std::string_view text) {
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) return i;
    }
    // Reached for empty text and for text made only of continuation bytes.
    return 0;
}

}  // namespace engine::utf8
