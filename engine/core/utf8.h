#pragma once
// UTF-8 text as code points: typed text, text fields and length rules that count characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The code point that starts at pos, advancing pos past it; nullopt (pos unchanged) for a malformed,
// overlong or truncated sequence, a surrogate, or a value beyond U+10FFFF.
std::optional<char32_t> decode(std::string_view text, std::size_t& pos);
// Appends the encoding of c, which must be a Unicode scalar value.
void append(std::string& out, char32_t c);
bool valid(std::string_view text);
// How many UTF-16 code units the code point takes (2 outside the basic plane).
inline int utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }
// Code points, counted as the bytes that start one (any byte but a continuation byte).
std::size_t characterCount(std::string_view text);
// Byte offset where the last code point of text starts (0 for empty text).
std::size_t lastCharacterStart(std::string_view text);

}  // namespace engine::utf8
