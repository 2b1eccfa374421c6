#pragma once
// Slot handles: an index plus a generation, so a handle to a destroyed target reads as null.
#include <cstdint>
#include <functional>
#include <vector>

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

// Slot table with generation counters; the owner of the values keeps them elsewhere.
template <class T>
class SlotTable {
public:
    SlotHandle insert(T* value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({nullptr, 0});
        }
        Slot& s = slots_[index];
        s.value = value;
        s.generation = nextGeneration(s.generation);
        return {index, s.generation, 0};
    }

    // Reserves a slot that names nothing yet; `fill` later binds it.
    SlotHandle reserve() { return insert(nullptr); }
    void fill(SlotHandle h, T* value) {
        if (valid(h)) slots_[h.index].value = value;
    }

    void erase(SlotHandle h) {
        if (!valid(h)) return;
        Slot& s = slots_[h.index];
        s.value = nullptr;
        // Bump now so stale handles fail even before the slot is reused.
        s.generation = nextGeneration(s.generation);
        free_.push_back(h.index);
    }

    T* get(SlotHandle h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.value : nullptr;
    }

    bool valid(SlotHandle h) const {
        return h.generation != 0 && h.index < slots_.size() && slots_[h.index].generation == h.generation;
    }

    void clear() {
        slots_.clear();
        free_.clear();
    }

private:
    struct Slot {
        T* value;
        std::uint32_t generation;
    };
    static std::uint32_t nextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine

template <>
struct std::hash<engine::SlotHandle> {
    std::size_t operator()(engine::SlotHandle h) const noexcept {
        const std::uint64_t slot = (std::uint64_t(h.index) << 32) | h.generation;
        return std::hash<std::uint64_t>{}(slot ^ (std::uint64_t(h.pool) * 0x9e3779b97f4a7c15ull));
    }
};
