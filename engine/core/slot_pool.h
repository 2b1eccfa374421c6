#pragma once
// Generational pool: values in address-stable slots, named by handles that read as null once their slot
// is freed, and when they were issued by another pool (an earlier engine's, a cleared one).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

namespace detail {
// Pools are told apart by a serial that never repeats within a run (0 is the null handle's).
inline std::uint32_t nextSlotPoolSerial() {
    static std::uint32_t last = 0;
    if (++last == 0) ++last;
    return last;
}

template <class T>
void recycleSlotValue(T& value) {
    if constexpr (requires { value.recycle(); })
        value.recycle();
    else
        value = T{};
}
}  // namespace detail

// T must be default-constructible. A freed value is recycled, not destroyed: `value.recycle()` when T
// has one (to keep its buffers for the next user), otherwise `value = T{}`. Values stay where they are
// while the pool grows, so a reference held across an insert stays valid.
template <class T>
class SlotPool {
public:
    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    ~SlotPool() { destroyValues(); }

    // Claims a slot, a freed one first; its value is fresh or as recycle left it.
    SlotHandle insert() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(generations_.size());
            if ((index & kChunkMask) == 0) chunks_.emplace_back(new Chunk);
            ::new (static_cast<void*>(address(index))) T();
            generations_.push_back(0);
        }
        ++size_;
        return {index, ++generations_[index], serial_};
    }
    SlotHandle insert(T value) {
        const SlotHandle h = insert();
        *at(h.index) = std::move(value);
        return h;
    }

    // Stale handles fail at once; the value is recycled and the slot reused.
    void erase(SlotHandle h) {
        if (!valid(h)) return;
        kill(h.index);
        detail::recycleSlotValue(*at(h.index));
        free_.push_back(h.index);
    }

    // Like erase for every handle, but the value stays as it is, unreachable, until reclaim(): for values
    // that something already running may still read (a callback, a list freed at the end of the frame).
    void retire(SlotHandle h) {
        if (!valid(h)) return;
        kill(h.index);
        retired_.push_back(h.index);
    }
    // Recycles the retired values (a recycle may retire more: those go too) and frees their slots.
    void reclaim() {
        for (std::size_t k = 0; k < retired_.size(); ++k) {
            const std::uint32_t i = retired_[k];
            detail::recycleSlotValue(*at(i));
            free_.push_back(i);
        }
        retired_.clear();
    }

    T* get(SlotHandle h) { return valid(h) ? at(h.index) : nullptr; }
    const T* get(SlotHandle h) const { return valid(h) ? at(h.index) : nullptr; }
    bool valid(SlotHandle h) const {
        return h.pool == serial_ && h.index < generations_.size() && generations_[h.index] == h.generation;
    }

    // Live values.
    std::size_t size() const { return size_; }
    // Slots ever claimed (live, free or retired): the bound of an index loop with handleAt().
    std::size_t slotCount() const { return generations_.size(); }
    // The handle of the live value at this index, or null.
    SlotHandle handleAt(std::uint32_t index) const {
        if (index >= generations_.size() || !isLive(generations_[index])) return {};
        return {index, generations_[index], serial_};
    }
    // Visits live values in index order; `fn(handle, value)` may insert and erase (a value inserted into a
    // slot past the current one is visited too).
    template <class Fn>
    void forEach(Fn&& fn) {
        for (std::uint32_t i = 0; i < generations_.size(); ++i)
            if (isLive(generations_[i])) fn(SlotHandle{i, generations_[i], serial_}, *at(i));
    }

    // Drops every value; handles issued before read as null, as from another pool.
    void clear() {
        serial_ = detail::nextSlotPoolSerial();
        destroyValues();
        chunks_.clear();
        generations_.clear();
        free_.clear();
        retired_.clear();
        size_ = 0;
    }

private:
    static constexpr std::uint32_t kChunkShift = 6;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;
    struct Chunk {
        alignas(T) std::byte bytes[sizeof(T) * kChunkSize];
    };

    // A generation is odd while its slot is live: claiming and freeing each add one, so 0 (the null
    // handle's) only ever marks a free slot, even after wrapping.
    static bool isLive(std::uint32_t generation) { return (generation & 1u) != 0; }

    void kill(std::uint32_t index) {
        ++generations_[index];
        --size_;
    }
    std::byte* address(std::uint32_t index) const {
        return chunks_[index >> kChunkShift]->bytes + sizeof(T) * (index & kChunkMask);
    }
    T* at(std::uint32_t index) const { return std::launder(reinterpret_cast<T*>(address(index))); }

    // Generations are bumped first, so a value's destructor that looks something up finds it gone.
    void destroyValues() {
        const std::uint32_t n = static_cast<std::uint32_t>(generations_.size());
        for (std::uint32_t i = 0; i < n; ++i)
            if (isLive(generations_[i])) ++generations_[i];
        for (std::uint32_t i = 0; i < n; ++i) std::destroy_at(at(i));
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::uint32_t> generations_;  // one per slot ever claimed
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> retired_;
    std::size_t size_ = 0;
    std::uint32_t serial_ = detail::nextSlotPoolSerial();
};

}  // namespace engine
