/*
 * Runs coroutines, delayed calls and delayed destroys, which resumeDue() advances pass by pass. An
 * entry owns each coroutine frame; an await reaches suspendOn() through the promise, which files
 * the entry for polling by due(), with another routine's waiters or on the ready list. A routine
 * that ends goes through finish(), one that is cut short through stop(). Timed calls live in
 * reusable slots, with a heap ordering them by due time and a linked list per owner for
 * cancelling.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Frame times are sums of doubles; a wait that lands a rounding error short still counts as done.
constexpr double kTimeSlack = 1e-7;
}  // namespace

// ---- routine plumbing --------------------------------------------------------------------------

bool RoutineHandle::running() const {
    Engine* e = Engine::current();
    return e && e->scheduler().running(*this);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // Copied out of the promise first, because finish() destroys the frame that holds it.
    const SlotHandle entry = h.promise().entry;
    return Engine::get().scheduler().finish(entry);
}

// The exception stops here: after the log entry the coroutine goes on to its final suspend, so a
// failed routine wakes its parent and waiters just as a finished one does.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::error(std::string("Routine failed: ") + ex.what());
    } catch (...) {
        Log::error("Routine failed with an unknown exception");
    }
}

Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{release(), {}}; }

bool Routine::ChildAwaiter::await_ready() { return !child; }

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    childEntry = Engine::get().scheduler().adoptChild(parent.promise().entry, child);
    // Returning the child's handle starts it at once within the same step, while the parent stays
    // suspended until finish() hands control back.
    return child;
}

// Only a wait on an ended routine skips suspension; a time wait of 0 still suspends, and so
// resumes in a later frame.
bool wait::Awaiter::await_ready() const { return kind == Kind::Routine && !target.running(); }

void wait::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    WaitSpec spec{kind, amount, &condition, target};
    Engine::get().scheduler().suspendOn(h.promise().entry, spec);
}

// ---- entries -----------------------------------------------------------------------------------

Scheduler::~Scheduler() { clear(); }

Scheduler::Entry* Scheduler::entry(SlotHandle h) { return entries_.get(h); }
const Scheduler::Entry* Scheduler::entry(SlotHandle h) const { return entries_.get(h); }

SlotHandle Scheduler::newEntry(SlotHandle owner, Routine::Handle frame) {
    const SlotHandle h = entries_.insert();
    Entry& e = *entries_.get(h);
    e.frame = frame;
    e.owner = owner;
    countOwner(owner, +1);
    return h;
}

void Scheduler::release(SlotHandle h) {
    Entry* e = entry(h);
    if (!e) return;
    countOwner(e->owner, -1);
    entries_.erase(h);
}

// Counts entries per owner and drops the owner at zero, so stopAll() can return at once for owners
// without routines.
void Scheduler::countOwner(SlotHandle owner, int delta) {
    auto& map = routineCounts_;
    auto it = map.find(owner);
    if (it == map.end()) {
        if (delta > 0) map.emplace(owner, delta);
        return;
    }
    it->second += delta;
    if (it->second <= 0) map.erase(it);
}

bool Scheduler::running(RoutineHandle h) const {
    const Entry* e = entry(h.slot);
    return e && !e->stopped;
}

// Runs the routine up to its first suspension before returning, so the handle may already read as
// finished. The routine must hold a frame.
RoutineHandle Scheduler::start(SlotHandle owner, Routine routine) {
    Routine::Handle frame = routine.release();
    SlotHandle h = newEntry(owner, frame);
    // Set before the first resume, since each await finds its entry through the promise.
    frame.promise().entry = h;
    resume(h);
    return {h};
}

void Scheduler::resume(SlotHandle h) {
    if (Entry* e = entry(h)) resume(*e);
}

void Scheduler::resume(Entry& e) {
    if (e.stopped) return;
    e.waiting = false;
    Routine::Handle frame = e.frame;  // the entry may be released while it runs
    // A nonzero depth tells stop() that a frame may be on the call stack and must not be destroyed
    // yet.
    ++depth_;
    frame.resume();
    --depth_;
    if (depth_ == 0) flushDeferred();
}

void Scheduler::suspendOn(SlotHandle id, const WaitSpec& spec) {
    Entry* e = entry(id);
    if (!e) return;
    const TimeState& t = engine_.time();
    e->suspendFrame = t.frameCount;
    e->waiting = true;
    switch (spec.kind) {
        case wait::Kind::Seconds:
            e->kind = Wait::Seconds;
            e->wakeAt = t.time + spec.amount;
            break;
        case wait::Kind::RealSeconds:
            e->kind = Wait::RealSeconds;
            e->wakeAt = t.realtime + spec.amount;
            break;
        case wait::Kind::Until:
            e->kind = Wait::Until;
            e->condition = std::move(*spec.condition);
            break;
        case wait::Kind::NextFrame:
            e->kind = Wait::NextFrame;
            break;
        case wait::Kind::Routine:
            if (Entry* target = entry(spec.target.slot); target && !target->stopped) {
                e->kind = Wait::Routine;
                target->waiters.push_back(id);
                return;  // woken by the target's end, not by the frame pass
            }
            e->kind = Wait::Ready;
            ready_.push_back(id);
            return;
    }
    waiting_.push_back(id);
}

SlotHandle Scheduler::adoptChild(SlotHandle parent, Routine::Handle child) {
    Entry* p = entry(parent);
    // The child shares its parent's owner, so stopAll() on that owner ends both.
    const SlotHandle owner = p ? p->owner : SlotHandle{};
    SlotHandle c = newEntry(owner, child);
    child.promise().entry = c;
    entry(c)->parent = parent;
    if (Entry* pp = entry(parent)) {
        pp->child = c;
        pp->kind = Wait::Child;
        pp->waiting = true;
    }
    return c;
}

void Scheduler::wakeWaiters(Entry& e) {
    for (SlotHandle w : e.waiters)
        if (Entry* we = entry(w); we && !we->stopped) {
            we->kind = Wait::Ready;
            ready_.push_back(w);
        }
    e.waiters.clear();
}

// Ends a routine at its final suspend: waiters are queued, entry and frame freed, and the parent's
// frame returned so that it resumes directly. Without a parent, the no-op handle gives control
// back to resume().
std::coroutine_handle<> Scheduler::finish(SlotHandle id) {
    Entry* e = entry(id);
    if (!e) return std::noop_coroutine();
    const bool wasStopped = e->stopped;
    const SlotHandle parent = e->parent;
    Routine::Handle frame = e->frame;
    wakeWaiters(*e);
    release(id);
    frame.destroy();
    // stop() has already queued the parent of a stopped routine; returning it as well could resume
    // it twice.
    if (wasStopped) return std::noop_coroutine();
    if (Entry* p = entry(parent); p && !p->stopped) {
        p->child = {};
        p->waiting = false;
        return p->frame;
    }
    return std::noop_coroutine();
}

void Scheduler::stop(RoutineHandle h) {
    Entry* e = entry(h.slot);
    if (!e || e->stopped) return;
    // Marked before the recursion, so the child's stop() sees a stopped parent and does not queue
    // it.
    e->stopped = true;
    e->waiting = false;
    const SlotHandle child = e->child;
    const SlotHandle parent = e->parent;
    wakeWaiters(*e);
    if (!child.isNull()) stop({child});
    if (Entry* p = entry(parent); p && !p->stopped) {
        // A parent whose child was stopped alone carries on.
        p->child = {};
        p->kind = Wait::Ready;
        ready_.push_back(parent);
    }
    if (depth_ == 0) {
        if (Entry* self = entry(h.slot)) {
            Routine::Handle frame = self->frame;
            release(h.slot);
            frame.destroy();
        }
    } else {
        // The frame may be running now; if so, it goes on to its next suspension or its end before
        // it is freed.
        deferredRelease_.push_back(h.slot);
    }
}

void Scheduler::flushDeferred() {
    // Frames stopped from inside a step are freed only once no step is running.
    while (!deferredRelease_.empty()) {
        std::vector<SlotHandle> list;
        // Destroying a frame can run destructors that stop more routines, so the walk uses a
        // detached list. A routine that reached finish() meanwhile has no entry left.
        list.swap(deferredRelease_);
        for (SlotHandle h : list)
            if (Entry* e = entry(h)) {
                Routine::Handle frame = e->frame;
                release(h);
                frame.destroy();
            }
    }
}

void Scheduler::stopAll(SlotHandle owner) {
    if (routineCounts_.find(owner) == routineCounts_.end()) return;
    // At depth 0 stop() releases entries, children included, during this walk, so forEach() has to
    // allow erasure.
    entries_.forEach([&](SlotHandle h, const Entry& e) {
        if (!e.stopped && e.owner == owner) stop({h});
    });
}

bool Scheduler::due(const Entry& e) const {
    const TimeState& t = engine_.time();
    if (e.kind == Wait::Ready) return true;
    // From here on no wait ends in the frame it began. A wait of 0.5 begun at time 2.0 wakes at
    // 2.5, and a clock reading 2.49999995 passes thanks to the slack.
    if (t.frameCount <= e.suspendFrame) return false;
    switch (e.kind) {
        case Wait::Seconds:
            return t.time + kTimeSlack >= e.wakeAt;
        case Wait::RealSeconds:
            return t.realtime + kTimeSlack >= e.wakeAt;
        case Wait::NextFrame:
            return true;
        case Wait::Until:
            return !e.condition || e.condition();
        case Wait::None:
        case Wait::Routine:
        case Wait::Child:
        case Wait::Ready:
            return false;
    }
    return false;
}

void Scheduler::drainReady() {
    // Indexed because a resumed routine can append to ready_; what it adds runs in this same
    // drain.
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        const SlotHandle h = ready_[i];
        if (Entry* e = entry(h); e && !e->stopped && e->kind == Wait::Ready) resume(*e);
    }
    ready_.clear();
}

void Scheduler::resumeDue() {
    drainReady();
    // Waits begun while processing_ is walked land in waiting_, which is not walked until the next
    // pass.
    processing_.swap(waiting_);
    waiting_.clear();
    for (SlotHandle h : processing_) {
        Entry* e = entry(h);
        if (!e || e->stopped || !e->waiting) continue;
        if (due(*e))
            resume(*e);
        else
            waiting_.push_back(h);
        if (!ready_.empty()) drainReady();
    }
    processing_.clear();

    runTimed();

    if (!delayedDestroys_.empty()) {
        const TimeState& t = engine_.time();
        // Due entries leave the list before destroy() is called, so a destroyLater() reached from
        // there can't upset the walk.
        dueDestroys_.clear();
        for (auto& d : delayedDestroys_)
            if (t.time + kTimeSlack >= d.due) dueDestroys_.push_back(d.object);
        if (!dueDestroys_.empty()) {
            delayedDestroys_.erase(
                std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                               [&](const DelayedDestroy& d) { return t.time + kTimeSlack >= d.due; }),
                delayedDestroys_.end());
            for (SlotHandle h : dueDestroys_)
                if (GameObject* o = engine_.object(h)) engine_.destroy(*o);
        }
    }
}

// ---- timed calls -------------------------------------------------------------------------------

namespace {
// The standard heap keeps its greatest item in front, so comparing by later puts the earliest
// there, and the lower seq at equal times. Keys (2.0, 7), (2.0, 5) and (1.5, 9) come out as 9, 5,
// 7.
bool laterDue(const auto& a, const auto& b) { return a.at > b.at || (a.at == b.at && a.seq > b.seq); }
}  // namespace

// Cancelling leaves the key in the heap. When a slot is reused, its new seq makes the old key fail
// this test.
bool Scheduler::timedLive(int slot, std::uint64_t seq) const {
    const Timed& x = timed_[static_cast<std::size_t>(slot)];
    return x.live && x.seq == seq;
}

void Scheduler::pushDue(int slot) {
    const Timed& x = timed_[static_cast<std::size_t>(slot)];
    // Computed from the base, not from the last firing, so rounding does not build up: base 1.0,
    // period 0.5 and 3 firings give 2.5.
    const double at = x.base + static_cast<double>(x.fired) * x.period;
    if (std::isnan(at)) return;  // never due, as no time compares past it; still cancellable by name
    dueHeap_.push_back({at, x.seq, slot});
    std::push_heap(dueHeap_.begin(), dueHeap_.end(), laterDue<DueKey, DueKey>);
}

// Unlinks the slot from its owner's list and makes it reusable. The slot must be live, or it would
// be listed as free twice.
void Scheduler::releaseTimed(int slot) {
    Timed& x = timed_[static_cast<std::size_t>(slot)];
    auto it = timedOwners_.find(x.owner);
    if (x.prevOfOwner >= 0)
        timed_[static_cast<std::size_t>(x.prevOfOwner)].nextOfOwner = x.nextOfOwner;
    else if (it != timedOwners_.end())
        it->second.head = x.nextOfOwner;
    if (x.nextOfOwner >= 0) timed_[static_cast<std::size_t>(x.nextOfOwner)].prevOfOwner = x.prevOfOwner;
    if (it != timedOwners_.end() && --it->second.count <= 0) timedOwners_.erase(it);
    x.live = false;
    x.prevOfOwner = x.nextOfOwner = -1;
    std::function<void()> dropped = std::move(x.call);
    freeTimed_.push_back(slot);
    --liveTimed_;
    // Its captures go last: their destructors may register or cancel calls.
}

void Scheduler::runTimed() {
    const TimeState& t = engine_.time();
    // Drops stale keys once they dominate: with 100 live calls this happens above 264 keys.
    // Filtering breaks the heap order, hence make_heap.
    if (dueHeap_.size() > 2 * liveTimed_ + 64) {
        std::erase_if(dueHeap_, [&](const DueKey& k) { return !timedLive(k.slot, k.seq); });
        std::make_heap(dueHeap_.begin(), dueHeap_.end(), laterDue<DueKey, DueKey>);
    }
    // Everything due now leaves the heap first, so calls registered while these run wait for the next
    // frame; those due fire in registration order, whatever their due times.
    firing_.clear();
    notYet_.clear();
    while (!dueHeap_.empty() && t.time + kTimeSlack >= dueHeap_.front().at) {
        std::pop_heap(dueHeap_.begin(), dueHeap_.end(), laterDue<DueKey, DueKey>);
        const DueKey k = dueHeap_.back();
        dueHeap_.pop_back();
        if (!timedLive(k.slot, k.seq)) continue;
        // A call registered in this frame does not fire in it, even with no delay. It is held
        // aside until the loop ends, as putting it back now would pop it again without end.
        if (timed_[static_cast<std::size_t>(k.slot)].registeredFrame >= t.frameCount)
            notYet_.push_back(k);
        else
            firing_.push_back(k);
    }
    std::sort(firing_.begin(), firing_.end(), [](const DueKey& a, const DueKey& b) { return a.seq < b.seq; });
    for (const DueKey& k : firing_) {
        const auto i = static_cast<std::size_t>(k.slot);
        const bool repeating = timed_[i].period > 0;
        int guard = 0;
        // A repeating call catches up on missed periods: base 1.0, period 0.1 and time 1.35 give
        // four calls, then 1.4 is queued. At most 1000 run per pass; the rest stay due.
        while (timedLive(k.slot, k.seq) &&
               t.time + kTimeSlack >=
                   timed_[i].base + static_cast<double>(timed_[i].fired) * timed_[i].period &&
               guard++ < 1000) {
            std::function<void()> call = std::move(timed_[i].call);  // the slots may grow during the call
            timed_[i].fired += 1;
            // Released before the call, so inside it this registration no longer counts as pending
            // and the name can be registered again.
            if (!repeating) releaseTimed(k.slot);
            call();
            if (!repeating) break;
            // Put back only if the call did not cancel itself; otherwise the slot may already
            // serve another.
            if (timedLive(k.slot, k.seq)) timed_[i].call = std::move(call);
        }
        if (repeating && timedLive(k.slot, k.seq)) pushDue(k.slot);
    }
    for (const DueKey& k : notYet_) {
        dueHeap_.push_back(k);
        std::push_heap(dueHeap_.begin(), dueHeap_.end(), laterDue<DueKey, DueKey>);
    }
}

void Scheduler::invoke(SlotHandle owner, std::string_view name, double delay, double period,
                       std::function<void()> call) {
    const TimeState& t = engine_.time();
    int slot;
    if (!freeTimed_.empty()) {
        slot = freeTimed_.back();
        freeTimed_.pop_back();
    } else {
        slot = static_cast<int>(timed_.size());
        timed_.emplace_back();
    }
    OwnerTimed& list = timedOwners_[owner];
    Timed& x = timed_[static_cast<std::size_t>(slot)];
    x.owner = owner;
    x.name.assign(name);
    // A negative delay counts as 0. This is the first firing time; later ones follow from the
    // period.
    x.base = t.time + std::max(0.0, delay);
    x.period = period;
    x.fired = 0;
    x.registeredFrame = t.frameCount;
    x.seq = nextSeq_++;
    x.call = std::move(call);
    x.live = true;
    x.prevOfOwner = -1;
    x.nextOfOwner = list.head;
    if (list.head >= 0) timed_[static_cast<std::size_t>(list.head)].prevOfOwner = slot;
    list.head = slot;
    ++list.count;
    ++liveTimed_;
    pushDue(slot);
}

void Scheduler::cancel(SlotHandle owner, std::string_view name) {
    auto it = timedOwners_.find(owner);
    if (it == timedOwners_.end()) return;
    for (int s = it->second.head; s >= 0;) {
        // Read first, because releaseTimed() resets the link.
        const int next = timed_[static_cast<std::size_t>(s)].nextOfOwner;
        if (timed_[static_cast<std::size_t>(s)].name == name) releaseTimed(s);  // may drop the owner's entry
        s = next;
    }
}

void Scheduler::cancelAll(SlotHandle owner) {
    auto it = timedOwners_.find(owner);
    if (it == timedOwners_.end()) return;
    for (int s = it->second.head; s >= 0;) {
        const int next = timed_[static_cast<std::size_t>(s)].nextOfOwner;
        releaseTimed(s);
        s = next;
    }
}

bool Scheduler::invoking(SlotHandle owner, std::string_view name) const {
    auto it = timedOwners_.find(owner);
    if (it == timedOwners_.end()) return false;
    for (int s = it->second.head; s >= 0; s = timed_[static_cast<std::size_t>(s)].nextOfOwner)
        if (timed_[static_cast<std::size_t>(s)].name == name) return true;
    return false;
}

// releaseTimed() erases owners with no calls left, so an entry means at least one is pending.
bool Scheduler::invoking(SlotHandle owner) const { return timedOwners_.find(owner) != timedOwners_.end(); }

// Checked at the end of resumeDue(), so a zero delay set by a routine resumed there takes effect
// in that same pass.
void Scheduler::destroyLater(SlotHandle object, double delay) {
    delayedDestroys_.push_back({object, engine_.time().time + delay});
}

// Frees the frames at once, so no routine may be running when this is called. Marking them all
// stopped first makes stop() calls from their destructors return early, and release() counts
// routineCounts_ down.
void Scheduler::clear() {
    ++depth_;  // frames destroyed here may stop others: defer those
    entries_.forEach([&](SlotHandle h, Entry& e) {
        e.stopped = true;
        deferredRelease_.push_back(h);
    });
    --depth_;
    flushDeferred();
    waiting_.clear();
    ready_.clear();
    timed_.clear();
    freeTimed_.clear();
    dueHeap_.clear();
    firing_.clear();
    notYet_.clear();
    timedOwners_.clear();
    liveTimed_ = 0;
    delayedDestroys_.clear();
}

}  // namespace engine
