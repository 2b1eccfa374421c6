#pragma once
// Slot handles: an index, a generation and the issuing pool, so a handle to a destroyed target, or one
// kept from an earlier engine, reads as null.
#include <cstdint>
#include <functional>

namespace engine {

// Never reused within one engine: safe as a map key after the object is gone.
using ObjectId = std::uint64_t;

struct SlotHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live slot
    std::uint32_t pool = 0;        // serial of the pool that issued it; 0 for the null handle

    bool isNull() const { return generation == 0; }
    friend bool operator==(SlotHandle, SlotHandle) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::SlotHandle> {
    std::size_t operator()(engine::SlotHandle h) const noexcept {
        const std::uint64_t slot = (std::uint64_t(h.index) << 32) | h.generation;
        return std::hash<std::uint64_t>{}(slot ^ (std::uint64_t(h.pool) * 0x9e3779b97f4a7c15ull));
    }
};
