#pragma once
// Runs the routines and timed calls of every component, and delayed destroys.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/slot_pool.h"

namespace engine {

class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();

    RoutineHandle start(SlotHandle owner, Routine routine);
    void stop(RoutineHandle h);
    void stopAll(SlotHandle owner);
    bool running(RoutineHandle h) const;
    std::size_t liveRoutines() const { return entries_.size(); }

    void invoke(SlotHandle owner, std::string_view name, double delay, double period,
                std::function<void()> call);
    void cancel(SlotHandle owner, std::string_view name);
    void cancelAll(SlotHandle owner);
    bool invoking(SlotHandle owner, std::string_view name) const;
    bool invoking(SlotHandle owner) const;

    void destroyLater(SlotHandle object, double delay);

    // Step 5 of the frame.
    void resumeDue();
    // Drops everything without running more steps (engine teardown).
    void clear();

    // Used by the awaiters.
    void suspendOn(SlotHandle entry, const struct WaitSpec& spec);
    SlotHandle adoptChild(SlotHandle parent, Routine::Handle child);
    std::coroutine_handle<> finish(SlotHandle entry);
    void fail(SlotHandle entry);

private:
    // What a suspended routine waits for: one of the waits it can await, or a state of its own.
    enum class Wait : std::uint8_t {
        None,
        Seconds,
        RealSeconds,
        NextFrame,
        Until,
        Routine,
        Child,  // a routine it awaits by value, run as its child
        Ready,  // due at the next pass, whatever the frame
    };
    struct Entry {
        Routine::Handle frame;
        SlotHandle owner;
        SlotHandle parent;  // routine that awaits this one as its child
        SlotHandle child;   // child this one awaits
        Wait kind = Wait::None;
        bool waiting = false;
        bool stopped = false;
        double wakeAt = 0;
        std::int64_t suspendFrame = 0;
        std::function<bool()> condition;
        std::vector<SlotHandle> waiters;  // routines awaiting this one by handle

        void recycle() {
            std::vector<SlotHandle> keep = std::move(waiters);
            keep.clear();
            *this = Entry{};
            waiters = std::move(keep);
        }
    };
    // A timed call lives in a reused slot; `seq` (registration order, never reused) tells a slot's
    // current call from an earlier one that a due-time key or a firing list still names.
    struct Timed {
        SlotHandle owner;
        std::string name;
        double base = 0;
        double period = 0;
        std::uint64_t fired = 0;
        std::int64_t registeredFrame = 0;
        std::uint64_t seq = 0;
        std::function<void()> call;
        bool live = false;
        int prevOfOwner = -1, nextOfOwner = -1;
    };
    struct DueKey {
        double at;
        std::uint64_t seq;
        int slot;
    };
    struct OwnerTimed {
        int head = -1;
        int count = 0;
    };
    struct DelayedDestroy {
        SlotHandle object;
        double due;
    };

    Entry* entry(SlotHandle h);
    const Entry* entry(SlotHandle h) const;
    SlotHandle newEntry(SlotHandle owner, Routine::Handle frame);
    void resume(SlotHandle h);
    void resume(Entry& e);
    void release(SlotHandle h);
    void wakeWaiters(Entry& e);
    void drainReady();
    void flushDeferred();
    bool due(const Entry& e) const;
    void countOwner(SlotHandle owner, int delta);
    bool timedLive(int slot, std::uint64_t seq) const;
    void pushDue(int slot);
    void releaseTimed(int slot);
    void runTimed();

    Engine& engine_;
    SlotPool<Entry> entries_;
    std::vector<SlotHandle> waiting_, processing_, ready_;
    std::vector<SlotHandle> deferredRelease_;
    std::vector<Timed> timed_;
    std::vector<int> freeTimed_;
    // Min-heap on due time: a frame looks only at what is due; keys of cancelled calls are dropped as
    // they surface or when they outnumber the live calls.
    std::vector<DueKey> dueHeap_, firing_, notYet_;
    std::unordered_map<SlotHandle, OwnerTimed> timedOwners_;  // each owner's calls, linked through the slots
    std::uint64_t nextSeq_ = 1;
    std::size_t liveTimed_ = 0;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SlotHandle> dueDestroys_;  // scratch of the frame's due destroys, kept to reuse its memory
    std::unordered_map<SlotHandle, int> routineCounts_;
    int depth_ = 0;
};

struct WaitSpec {
    wait::Kind kind;
    double amount;
    std::function<bool()>* condition;
    RoutineHandle target;
};

}  // namespace engine
