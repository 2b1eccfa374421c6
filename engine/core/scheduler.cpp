#include "engine/core/scheduler.h"

#include <algorithm>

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
    const SlotHandle entry = h.promise().entry;
    return Engine::get().scheduler().finish(entry);
}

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
    return child;
}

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
    countOwner(owner, +1, false);
    return h;
}

void Scheduler::release(SlotHandle h) {
    Entry* e = entry(h);
    if (!e) return;
    countOwner(e->owner, -1, false);
    entries_.erase(h);
}

void Scheduler::countOwner(SlotHandle owner, int delta, bool timed) {
    auto& map = timed ? timedCounts_ : routineCounts_;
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

RoutineHandle Scheduler::start(SlotHandle owner, Routine routine) {
    Routine::Handle frame = routine.release();
    SlotHandle h = newEntry(owner, frame);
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

std::coroutine_handle<> Scheduler::finish(SlotHandle id) {
    Entry* e = entry(id);
    if (!e) return std::noop_coroutine();
    const bool wasStopped = e->stopped;
    const SlotHandle parent = e->parent;
    Routine::Handle frame = e->frame;
    wakeWaiters(*e);
    release(id);
    frame.destroy();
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
        deferredRelease_.push_back(h.slot);
    }
}

void Scheduler::flushDeferred() {
    // Frames stopped from inside a step are freed only once no step is running.
    while (!deferredRelease_.empty()) {
        std::vector<SlotHandle> list;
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
    entries_.forEach([&](SlotHandle h, const Entry& e) {
        if (!e.stopped && e.owner == owner) stop({h});
    });
}

bool Scheduler::due(const Entry& e) const {
    const TimeState& t = engine_.time();
    if (e.kind == Wait::Ready) return true;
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
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        const SlotHandle h = ready_[i];
        if (Entry* e = entry(h); e && !e->stopped && e->kind == Wait::Ready) resume(*e);
    }
    ready_.clear();
}

void Scheduler::resumeDue() {
    drainReady();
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

    // Timed calls, in registration order.
    const TimeState& t = engine_.time();
    bool anyCancelled = false;
    for (std::size_t i = 0; i < timed_.size(); ++i) {
        if (timed_[i].cancelled) {
            anyCancelled = true;
            continue;
        }
        if (timed_[i].registeredFrame >= t.frameCount) continue;
        int guard = 0;
        while (!timed_[i].cancelled &&
               t.time + kTimeSlack >=
                   timed_[i].base + static_cast<double>(timed_[i].fired) * timed_[i].period &&
               guard++ < 1000) {
            std::function<void()> call = std::move(timed_[i].call);  // the list may grow during the call
            const bool repeating = timed_[i].period > 0;
            timed_[i].fired += 1;
            if (!repeating) {
                timed_[i].cancelled = true;
                countOwner(timed_[i].owner, -1, true);
            }
            call();
            if (repeating && !timed_[i].cancelled) timed_[i].call = std::move(call);
            if (!repeating) break;
        }
        anyCancelled = anyCancelled || timed_[i].cancelled;
    }
    if (anyCancelled)
        timed_.erase(std::remove_if(timed_.begin(), timed_.end(), [](const Timed& x) { return x.cancelled; }),
                     timed_.end());

    if (!delayedDestroys_.empty()) {
        std::vector<SlotHandle> dueNow;
        for (auto& d : delayedDestroys_)
            if (t.time + kTimeSlack >= d.due) dueNow.push_back(d.object);
        if (!dueNow.empty()) {
            delayedDestroys_.erase(
                std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                               [&](const DelayedDestroy& d) { return t.time + kTimeSlack >= d.due; }),
                delayedDestroys_.end());
            for (SlotHandle h : dueNow)
                if (GameObject* o = engine_.object(h)) engine_.destroy(*o);
        }
    }
}

// ---- timed calls -------------------------------------------------------------------------------

void Scheduler::invoke(SlotHandle owner, std::string_view name, double delay, double period,
                       std::function<void()> call) {
    const TimeState& t = engine_.time();
    timed_.push_back({owner, std::string(name), t.time + std::max(0.0, delay), period, 0, t.frameCount,
                      std::move(call), false});
    countOwner(owner, +1, true);
}

void Scheduler::cancel(SlotHandle owner, std::string_view name) {
    for (auto& x : timed_)
        if (!x.cancelled && x.owner == owner && x.name == name) {
            x.cancelled = true;
            countOwner(owner, -1, true);
        }
}

void Scheduler::cancelAll(SlotHandle owner) {
    if (timedCounts_.find(owner) == timedCounts_.end()) return;
    for (auto& x : timed_)
        if (!x.cancelled && x.owner == owner) {
            x.cancelled = true;
            countOwner(owner, -1, true);
        }
}

bool Scheduler::invoking(SlotHandle owner, std::string_view name) const {
    for (auto& x : timed_)
        if (!x.cancelled && x.owner == owner && x.name == name) return true;
    return false;
}

bool Scheduler::invoking(SlotHandle owner) const { return timedCounts_.find(owner) != timedCounts_.end(); }

void Scheduler::destroyLater(SlotHandle object, double delay) {
    delayedDestroys_.push_back({object, engine_.time().time + delay});
}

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
    timedCounts_.clear();
    delayedDestroys_.clear();
}

}  // namespace engine
