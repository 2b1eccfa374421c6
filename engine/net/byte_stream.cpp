/*
 * Turns numbers, vectors and text into a flat byte sequence and back. The wider types are built
 * from the byte and 32-bit calls, so byte order is decided in the integer methods alone. Nothing
 * in the stream marks types or fields, so a reader must make the same calls in the same order as
 * the writer.
 */
#include "engine/net/byte_stream.h"

#include <bit>
#include <cstring>

namespace engine::net {

void ByteWriter::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v) {
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void ByteWriter::vec3(const glm::vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void ByteWriter::quat(const glm::quat& q) {
    f32(q.x);
    f32(q.y);
    f32(q.z);
    f32(q.w);
}

void ByteWriter::text(std::string_view s) {
    const std::size_t n = s.size() < 255 ? s.size() : 255;
    u8(static_cast<std::uint8_t>(n));
    out_->insert(out_->end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

bool ByteReader::take(std::size_t n) {
    // Subtracting cannot wrap, since pos_ never passes the end, whereas pos_ + n could. A failure
    // sticks, and callers advance pos_ themselves.
    if (!ok_ || data_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return data_[pos_++];
}

std::uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
    pos_ += 4;
    return v;
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }

glm::vec3 ByteReader::vec3() {
    const float x = f32();
    const float y = f32();
    const float z = f32();
    return {x, y, z};
}

glm::quat ByteReader::quat() {
    const float x = f32();
    const float y = f32();
    const float z = f32();
    const float w = f32();
    // The glm constructor takes w first, though w travels last. Separate locals fix the read
    // order, which function arguments would not.
    return glm::quat(w, x, y, z);
}

std::string ByteReader::text() {
    const std::size_t n = u8();
    if (!take(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
}

ByteView ByteReader::rest() {
    if (!ok_) return {};
    // A view into the caller's buffer, not a copy, so it must not outlive that buffer.
    ByteView r = data_.subspan(pos_);
    pos_ = data_.size();
    return r;
}

}  // namespace engine::net
