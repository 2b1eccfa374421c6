#pragma once
// Little-endian writer and bounds-checked reader for network payloads. A reader that runs past its end
// (or meets a bad value) turns failed and yields zeros from then on, so a decoder checks once at the end.
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

class ByteWriter {
public:
    ByteWriter() = default;
    // Writes into a caller's buffer (cleared first), so a sender can reuse one buffer for every message.
    explicit ByteWriter(Bytes& target) : out_(&target) { out_->clear(); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void u8(std::uint8_t v) { out_->push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f32(float v);
    // Three float32 x, y, z, uncompressed.
    void vec3(const glm::vec3& v);
    void quat(const glm::quat& q);
    // A length byte then the text; longer texts are cut at 255 bytes.
    void text(std::string_view s);
    void bytes(ByteView b) { out_->insert(out_->end(), b.begin(), b.end()); }

    const Bytes& data() const { return *out_; }
    std::size_t size() const { return out_->size(); }

private:
    Bytes own_;
    Bytes* out_ = &own_;
};

class ByteReader {
public:
    explicit ByteReader(ByteView data) : data_(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    float f32();
    glm::vec3 vec3();
    glm::quat quat();
    std::string text();
    // The rest of the payload, unread.
    ByteView rest();

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    // True when everything was read and nothing failed.
    bool finished() const { return ok_ && pos_ == data_.size(); }

private:
    bool take(std::size_t n);

    ByteView data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace engine::net
