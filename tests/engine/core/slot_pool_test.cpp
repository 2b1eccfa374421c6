/*
 * Pins down when a pool reuses, recycles and destroys its values, and when a handle stops reading
 * them. insert returns a handle that get turns into a pointer until the value is erased, retired
 * or cleared. erase frees the slot at once, while retire kills the handle but leaves value and
 * slot alone until reclaim. A handle matches on more than index and generation, since handles from
 * another pool or from before a clear must read null too.
 */
#include "engine/core/slot_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::SlotHandle;
using engine::SlotPool;

namespace {

// Counts live instances so a test can see when the pool destroys what it holds.
struct Tracked {
    // Shared by all instances, so pools and locals both count; it has to be back at 0 when
    // everything is gone.
    static inline int alive = 0;
    std::unique_ptr<int> payload;
    std::vector<int> buffer;
    Tracked() { ++alive; }
    // A moved-from object is still alive until its destructor runs, so a move construction adds
    // one to the count.
    Tracked(Tracked&& o) noexcept : payload(std::move(o.payload)), buffer(std::move(o.buffer)) { ++alive; }
    // Assignment makes no new object, so the count must not change here.
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --alive; }
};

// Keeps its buffer's capacity when freed, as a pooled record does.
struct Recyclable {
    std::vector<int> items;
    int recycled = 0;
    void recycle() {
        // clear() empties a vector but keeps its capacity, which the reclaim test relies on.
        items.clear();
        ++recycled;
    }
};

TEST(SlotPoolTest, StaleHandlesReadNullAndFreedSlotsAreReused) {
    SlotPool<std::string> pool;
    EXPECT_EQ(pool.get(SlotHandle{}), nullptr);
    const SlotHandle a = pool.insert("a");
    ASSERT_NE(pool.get(a), nullptr);
    EXPECT_EQ(*pool.get(a), "a");
    pool.erase(a);
    pool.erase(a);  // idempotent
    EXPECT_EQ(pool.get(a), nullptr);
    EXPECT_EQ(pool.size(), 0u);
    const SlotHandle b = pool.insert();
    EXPECT_EQ(b.index, a.index) << "the freed slot is reused";
    // The slot held "a" before, so an empty string shows that insert without a value does not
    // expose old content.
    EXPECT_EQ(*pool.get(b), "") << "its value was recycled";
    EXPECT_EQ(pool.get(a), nullptr) << "but the old handle stays dead";
    EXPECT_FALSE(pool.valid(a));
    EXPECT_TRUE(pool.valid(b));
}

TEST(SlotPoolTest, HandlesFromAnotherPoolOrFromBeforeAClearReadNull) {
    SlotPool<int> first, second;
    const SlotHandle h1 = first.insert(1);
    const SlotHandle h2 = second.insert(2);
    // Asserted first because the null read below proves something about pools only if index and
    // generation really agree.
    ASSERT_EQ(h1.index, h2.index);
    ASSERT_EQ(h1.generation, h2.generation);
    EXPECT_EQ(second.get(h1), nullptr) << "same slot and generation, other pool";
    EXPECT_NE(h1, h2);

    first.clear();
    const SlotHandle again = first.insert(3);
    // clear gives the same index out again, yet the old handle still reads null.
    EXPECT_EQ(again.index, h1.index);
    EXPECT_EQ(first.get(h1), nullptr);
    EXPECT_EQ(*first.get(again), 3);
}

TEST(SlotPoolTest, RetiredValuesStayIntactAndTheirSlotsUnusedUntilReclaimed) {
    SlotPool<Recyclable> pool;
    const SlotHandle h = pool.insert();
    Recyclable& r = *pool.get(h);
    r.items.assign(100, 7);
    pool.retire(h);
    EXPECT_EQ(pool.get(h), nullptr);
    EXPECT_EQ(pool.size(), 0u);
    // The reference stays readable after retire because the value is neither moved nor recycled
    // until reclaim.
    EXPECT_EQ(r.items.size(), 100u) << "a callback still running on it reads it whole";
    const SlotHandle other = pool.insert();
    EXPECT_NE(other.index, h.index) << "not reused before reclaim";

    pool.reclaim();
    EXPECT_EQ(r.recycled, 1);
    EXPECT_TRUE(r.items.empty());
    EXPECT_GE(r.items.capacity(), 100u) << "recycle keeps the buffer for the next user";
    const SlotHandle reused = pool.insert();
    EXPECT_EQ(reused.index, h.index);
    // The same address shows that the record itself was reused, with its buffer, rather than built
    // anew.
    EXPECT_EQ(pool.get(reused), &r);
}

TEST(SlotPoolTest, ValuesKeepTheirAddressWhileThePoolGrows) {
    SlotPool<int> pool;
    const SlotHandle first = pool.insert(42);
    const int* address = pool.get(first);
    std::vector<SlotHandle> handles;
    // Enough inserts to force growth; storage that moved its elements would leave the address
    // above dangling.
    for (int i = 0; i < 1000; ++i) handles.push_back(pool.insert(i));
    EXPECT_EQ(pool.get(first), address);
    EXPECT_EQ(*address, 42);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(*pool.get(handles[static_cast<std::size_t>(i)]), i);
    EXPECT_EQ(pool.size(), 1001u);
}

TEST(SlotPoolTest, VisitsLiveValuesInIndexOrderWhileTheyAreErased) {
    SlotPool<int> pool;
    std::vector<SlotHandle> h;
    for (int i = 0; i < 6; ++i) h.push_back(pool.insert(i));
    pool.erase(h[1]);
    pool.retire(h[4]);
    std::vector<int> seen;
    pool.forEach([&](SlotHandle handle, int& v) {
        EXPECT_EQ(pool.get(handle), &v);
        seen.push_back(v);
        if (v == 2) pool.erase(h[3]);    // a later one goes during the pass
        if (v == 0) pool.erase(handle);  // and the current one
    });
    // 1 was erased and 4 retired before the pass. Visiting 0 erases 0 itself, and visiting 2
    // erases 3 before its turn, so 0, 2 and 5 remain.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 5}));
    // Slots are not given up on erase or retire, so the count stays at 6.
    EXPECT_EQ(pool.slotCount(), 6u);
    EXPECT_EQ(pool.handleAt(5), h[5]);
    EXPECT_TRUE(pool.handleAt(4).isNull()) << "retired";
    EXPECT_TRUE(pool.handleAt(3).isNull()) << "erased";
    // An index past the last slot gives a null handle instead of an invalid access.
    EXPECT_TRUE(pool.handleAt(99).isNull());
}

TEST(SlotPoolTest, FreedValuesReleaseWhatTheyOwnAndThePoolDestroysTheRest) {
    {
        SlotPool<Tracked> pool;
        Tracked t;
        t.payload = std::make_unique<int>(5);
        const SlotHandle a = pool.insert(std::move(t));
        const SlotHandle b = pool.insert();
        EXPECT_EQ(*pool.get(a)->payload, 5);
        pool.erase(a);
        // The new value takes over the slot of a, whose payload was released by the erase.
        EXPECT_EQ(pool.get(pool.insert())->payload, nullptr) << "reset to a fresh value on erase";
        pool.retire(b);
        pool.clear();
        // clear destroys retired values as well as live ones, so b is gone although reclaim was
        // never called.
        EXPECT_EQ(Tracked::alive, 1) << "only the local moved-from value";
        // Leaves one live value behind for the pool's destructor to destroy.
        pool.insert();
    }
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
