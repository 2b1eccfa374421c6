/*
 * Advances tweens and sequence timelines once a frame and writes the resulting values to
 * transforms or custom setters. The frame pass hands standalone records to advance(), which uses
 * up the delay, adds the time and renders the new position. A plain tween maps that position to
 * eased progress, while a sequence splits the move at loop boundaries and renders its children
 * recursively. Killing a record only retires it in the pool, so code that has just run a callback
 * has to check alive() before it goes on. Start values are read at the first render, which lets
 * tweens in a sequence chain.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/tween/tween_record.h"

namespace engine {

using detail::SequenceItem;
using detail::TweenProperty;
using detail::TweenRecord;
using detail::TweenValueKind;

namespace {

// Values are stored as (x, y, z, w), but the glm::quat constructor takes w first, so the two
// helpers must stay a matching pair.
glm::quat toQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 fromQuat(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// A frame that spans more loop boundaries than this skips the middle ones without their callbacks.
constexpr int kMaxLoopCrossings = 1000;

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

int TweenManager::activeCount() const {
    int n = 0;
    for (SlotHandle h : active_)
        if (const TweenRecord* r = pool_.get(h); r && !r->nested) ++n;
    return n;
}

TweenRecord* TweenManager::find(const Tween& h) { return pool_.get(h.slot_); }

const TweenRecord* TweenManager::find(const Tween& h) const { return pool_.get(h.slot_); }

TweenRecord& TweenManager::create(bool sequence) {
    const SlotHandle h = pool_.insert();
    TweenRecord& r = *pool_.get(h);
    r.self = h;
    r.isSequence = sequence;
    r.ease = sequence ? Ease::Linear : Ease::OutQuad;
    active_.push_back(h);
    return r;
}

// ---- frame ---------------------------------------------------------------------------------------

void TweenManager::afterLateUpdate() {
    collect();
    const float dt = Time::deltaTime();
    const float udt = Time::unscaledDeltaTime();
    // Tweens created by callbacks during this pass start next frame.
    const std::size_t n = active_.size();
    // Walks by index because a callback may append to active_ and reallocate it. Entries are
    // erased only in collect(), which runs before and after this loop, so the indices below n stay
    // valid.
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = pool_.get(active_[i]);
        if (!r || r->nested || r->paused) continue;
        advance(*r, r->unscaled ? udt : dt);
    }
    collect();
}

void TweenManager::advance(TweenRecord& r, float dt) {
    if (!targetAlive(r)) {
        markDead(r);
        return;
    }
    // Written as a negated test so that a NaN step is turned away along with zero and negative
    // ones.
    if (!(dt > 0)) return;
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // The part of the frame left after the delay is played at once, so timing does not drift.
        // With 0.05 s of delay left and a 0.08 s frame, delayLeft becomes -0.03 and the tween
        // starts 0.03 s in.
        dt = -r.delayLeft;
        r.delayLeft = 0;
    }
    r.elapsed += dt;
    const double full = r.fullDuration();
    // Infinite loops give an infinite full duration, so they are never done here. A zero duration
    // gives 0 and finishes on its first step.
    const bool done = r.elapsed >= full;
    if (!render(r, done ? full : r.elapsed, true)) {
        markDead(r);  // the target went while applying (a no-op when a callback killed it)
        return;
    }
    if (!alive(r)) return;  // killed by one of its own callbacks
    if (r.onUpdate) r.onUpdate();
    if (!alive(r)) return;
    if (done) {
        if (r.onComplete) r.onComplete();
        if (!alive(r)) return;
        // Passes false because onComplete has just run; this call only retires the record and
        // fires onKill.
        kill(r, false);
    }
}

// ---- rendering -----------------------------------------------------------------------------------

bool TweenManager::targetAlive(const TweenRecord& r) const {
    if (!r.hasTarget()) return true;
    Engine& e = Engine::get();
    const GameObject* o = nullptr;
    if (r.targetIsComponent) {
        const Component* c = e.component(r.target);
        if (!c || c->destroyed()) return false;
        o = &c->gameObject();
    } else {
        o = e.object(r.target);
        if (!o) return false;
    }
    // A pending destroy counts as gone already, for the object and everything above it.
    for (; o; o = o->parentObject())
        if (o->destroyed()) return false;
    return true;
}

// Returns false when the target is gone. True does not mean the record is still alive, since a
// callback may have killed it.
bool TweenManager::render(TweenRecord& r, double position, bool fire) {
    return r.isSequence ? renderSequence(r, position, fire) : applyTweener(r, position);
}

bool TweenManager::captureStart(TweenRecord& r) {
    r.started = true;
    if (r.property == TweenProperty::Custom) {
        if (!r.getter) return true;
        r.from = r.getter();
        if (r.kind == TweenValueKind::Alpha) {
            const float alpha = r.to.w;
            // Copying the start colour into the end value makes the other channels' difference
            // zero. From (1, 0.5, 0, 1) with an end alpha of 0.2, the end becomes (1, 0.5, 0,
            // 0.2), so only w moves.
            r.to = r.from;
            r.to.w = alpha;
        }
        return true;
    }
    if (r.property == TweenProperty::None) return true;
    GameObject* o = Engine::get().object(r.target);
    if (!o) return false;
    Transform& t = o->transform();
    switch (r.property) {
        case TweenProperty::Position:
            r.from = glm::vec4(t.position(), 0);
            break;
        case TweenProperty::LocalPosition:
        case TweenProperty::ShakeLocalPosition:
            r.from = glm::vec4(t.localPosition(), 0);
            break;
        case TweenProperty::LocalScale:
            r.from = glm::vec4(t.localScale(), 0);
            break;
        case TweenProperty::Rotation:
            r.from = fromQuat(t.rotation());
            break;
        case TweenProperty::LocalRotation:
            r.from = fromQuat(t.localRotation());
            break;
        default:
            break;
    }
    return true;
}

// Progress is not clamped for value tweens, so an ease or curve that leaves 0..1 overshoots the
// end values. Only the shake case clamps it.
void TweenManager::applyProgress(TweenRecord& r, float p) {
    if (r.property == TweenProperty::None) return;
    if (r.property == TweenProperty::Custom) {
        if (!r.setter) return;
        if (r.kind == TweenValueKind::Rotation)
            r.setter(fromQuat(slerpUnclamped(toQuat(r.from), toQuat(r.to), p)));
        else
            r.setter(r.from + (r.to - r.from) * p);
        return;
    }
    GameObject* o = Engine::get().object(r.target);
    if (!o) return;
    Transform& t = o->transform();
    const glm::vec3 a(r.from), b(r.to);
    switch (r.property) {
        case TweenProperty::Position:
            t.setPosition(lerpUnclamped(a, b, p));
            break;
        case TweenProperty::LocalPosition:
            t.setLocalPosition(lerpUnclamped(a, b, p));
            break;
        case TweenProperty::LocalScale:
            t.setLocalScale(lerpUnclamped(a, b, p));
            break;
        case TweenProperty::Rotation:
            t.setRotation(slerpUnclamped(toQuat(r.from), toQuat(r.to), p));
            break;
        case TweenProperty::LocalRotation:
            t.setLocalRotation(slerpUnclamped(toQuat(r.from), toQuat(r.to), p));
            break;
        case TweenProperty::ShakeLocalPosition: {
            // Piecewise-linear through the precomputed offsets; p is plain time here (no ease).
            const auto& pts = r.shakePoints;
            glm::vec3 offset(0.0f);
            if (pts.size() >= 2) {
                const float x = clamp01(p) * static_cast<float>(pts.size() - 1);
                // Capping the index at the last segment keeps i + 1 in range. With 5 points, p =
                // 0.6 gives x = 2.4, which is 0.4 of the way from point 2 to point 3; p = 1 gives
                // x = 4, so i = 3 with weight 1, which is point 4.
                const std::size_t i = std::min(static_cast<std::size_t>(x), pts.size() - 2);
                offset = lerpUnclamped(pts[i], pts[i + 1], x - static_cast<float>(i));
            }
            t.setLocalPosition(a + offset);
            break;
        }
        default:
            break;
    }
}

bool TweenManager::applyTweener(TweenRecord& r, double position) {
    if (!targetAlive(r)) return false;
    if (!r.started && !captureStart(r)) return false;
    // A tween without a duration goes straight to its end value.
    float t01 = 1.0f;
    const double L = r.duration;
    if (L > 0) {
        double k = std::floor(position / L);
        double local = position - k * L;
        // At the very end floor() would name a loop past the last one, with local time 0, and the
        // value would snap back to the start. With L = 2 and 2 loops, position 4 becomes loop 1 at
        // local time 2; a yoyo then flips that to 0 and rests on the start value.
        if (r.loops > 0 && position >= L * r.loops) {
            k = r.loops - 1;
            local = L;
        }
        t01 = static_cast<float>(local / L);
        if (r.loopType == LoopType::Yoyo && std::fmod(k, 2.0) == 1.0) t01 = 1.0f - t01;
    }
    float p;
    if (r.property == TweenProperty::ShakeLocalPosition)
        p = t01;
    else if (r.useCurve)
        p = r.curve.evaluate(t01);
    else
        p = evaluateEase(r.ease, t01);
    applyProgress(r, p);
    return true;
}

bool TweenManager::renderSequence(TweenRecord& r, double newPos, bool fire) {
    r.started = true;
    const double L = r.duration;
    const double old = r.position;
    if (L <= 0) {
        // Only callbacks at time 0 can be on an empty timeline.
        if (newPos > old || r.freshStart) {
            r.position = newPos;
            renderLocal(r, 0, 0, true, fire);
        }
        return true;
    }
    // Without movement there is still work if callbacks at the playhead are due, as when a parent
    // has just entered this sequence. The fresh flag then also decides the direction.
    if (newPos == old && !(fire && (r.freshStart || r.freshEnd))) return true;
    const bool forward = newPos != old ? newPos > old : !r.freshEnd;
    const bool yoyo = r.loopType == LoopType::Yoyo;
    const double lastLoop = r.loops > 0 ? r.loops - 1 : std::numeric_limits<double>::infinity();
    // A playhead exactly on a loop boundary belongs to the loop it arrived through: moving on forward it
    // leaves the end of the earlier loop (so a restart still jumps), moving back the start of the later one.
    double k = forward ? std::ceil(old / L) - 1 : std::floor(old / L);
    // At position 0 the forward formula gives -1, and at the end of the last loop the backward one
    // gives the loop count; both are one step outside the valid loops.
    k = std::clamp(k, 0.0, lastLoop);
    // The sequence's own ease bends its playhead within each loop.
    auto localAt = [&](double pos, double loop) {
        // The eased playhead is clamped to the timeline, so unlike a tween's value it cannot
        // overshoot.
        double local = std::clamp(pos - loop * L, 0.0, L);
        if (yoyo && std::fmod(loop, 2.0) == 1.0) local = L - local;
        if (r.useCurve)
            local = std::clamp<double>(r.curve.evaluate(static_cast<float>(local / L)), 0.0, 1.0) * L;
        else if (r.ease != Ease::Linear)
            local = std::clamp<double>(evaluateEase(r.ease, static_cast<float>(local / L)), 0.0, 1.0) * L;
        return local;
    };
    // Within a yoyo's backward loop the local playhead runs the other way.
    auto localForward = [&](double loop) { return forward != (yoyo && std::fmod(loop, 2.0) == 1.0); };
    double cur = old;
    int crossings = 0;
    for (;;) {
        const double loopStart = k * L;
        const double loopEnd = (k + 1) * L;
        const double segEnd = forward ? std::min(newPos, loopEnd) : std::max(newPos, loopStart);
        // With L = 2, restart loops and a move from 1.5 to 2.5, this renders 1.5 to 2, the code
        // below rewinds 2 to 0 silently, and the next pass renders 0 to 0.5.
        if (!renderLocal(r, localAt(cur, k), localAt(segEnd, k), localForward(k), fire)) return false;
        if (!alive(r)) return true;
        cur = segEnd;
        if (forward ? segEnd >= newPos : segEnd <= newPos) break;
        // Into the next loop. A restart jumps the children back without callbacks; a yoyo just turns.
        if (!yoyo) {
            if (!renderLocal(r, forward ? L : 0, forward ? 0 : L, !forward, false)) return false;
            // Set after the silent rewind so that a callback exactly at the start of the new loop
            // still fires, although the playhead does not move across it.
            r.freshStart = forward;
            r.freshEnd = !forward;
        }
        k += forward ? 1 : -1;
        if (++crossings > kMaxLoopCrossings) {
            k = forward ? std::min(std::floor(newPos / L), lastLoop)
                        : std::max(std::ceil(newPos / L) - 1, 0.0);
            cur = forward ? k * L : (k + 1) * L;
            crossings = 0;
        }
    }
    r.position = newPos;
    return true;
}

bool TweenManager::renderLocal(TweenRecord& r, double a, double b, bool forward, bool fire) {
    const std::size_t n = r.items.size();
    for (std::size_t step = 0; step < n; ++step) {
        // Going backward visits the items in reverse, so when several children move the same
        // property the earliest added one is applied last and its start value stands after a
        // rewind.
        SequenceItem& item = r.items[forward ? step : n - 1 - step];
        if (item.child.isNull()) {
            if (!fire || !item.callback) continue;
            const double t = item.start;
            // The range leaves out the old playhead and includes the new one, so a callback on a
            // frame boundary fires once: at time 1 it fires for 0.8 to 1 but not for 1 to 1.2. The
            // fresh flags let the old playhead's end count too.
            const bool crossed = forward ? (t <= b && (t > a || (r.freshStart && t >= a)))
                                         : (t >= b && (t < a || (r.freshEnd && t <= a)));
            if (!crossed) continue;
            item.callback();
            if (!alive(r)) return true;
            continue;
        }
        const double p = b - item.start - item.childDelay;
        const double prevRaw = item.lastRaw;
        item.lastRaw = p;
        // Leaving an unreached child alone keeps it from reading its start value too early. Once
        // reached, its last is 0 or more, so a rewind past its start does render it at 0.
        if (item.last < 0 && p < 0) continue;  // not reached yet
        const double childFull = static_cast<double>(item.length) - item.childDelay;
        // For a child at 1 with a delay of 0.5 and a length of 2.5, childFull is 2: playhead 2
        // gives position 0.5, and playhead 4 gives 2.5, clamped to 2.
        const double cp = std::clamp(p, 0.0, childFull);
        TweenRecord* child = pool_.get(item.child);
        if (!child || !targetAlive(*child)) continue;  // stops quietly
        TweenRecord& c = *child;
        // The playhead entering a nested sequence from outside makes the callbacks at that end due.
        bool entering = false;
        if (fire && c.isSequence) {
            if (forward && prevRaw < 0 && p >= 0) entering = c.freshStart = true;
            if (!forward && prevRaw > childFull && p <= childFull) entering = c.freshEnd = true;
        }
        // Skipping unchanged positions keeps a finished child from overwriting, frame after frame,
        // what later children write to the same property.
        if (cp == item.last && !entering) continue;
        // Remembered before last is overwritten, so onComplete fires on arrival at the end and not
        // while resting there. Because last begins at -1, a child of zero length also qualifies
        // when it is first reached.
        const bool wasBefore = item.last < childFull;
        item.last = cp;
        if (!render(c, cp, fire)) continue;
        if (!alive(r)) return true;
        if (fire && c.onUpdate) c.onUpdate();
        if (!alive(r)) return true;
        if (fire && forward && wasBefore && cp >= childFull && c.onComplete) c.onComplete();
        if (!alive(r)) return true;
    }
    // A silent pass leaves the flags set, so callbacks that are due wait for the next pass that
    // fires.
    if (fire) r.freshStart = r.freshEnd = false;
    return true;
}

// ---- ending --------------------------------------------------------------------------------------

void TweenManager::completeNow(TweenRecord& r) {
    r.delayLeft = 0;
    const double full = r.fullDuration();
    if (std::isfinite(full)) {
        // Rendering with fire off moves children to their end values without running the
        // timeline's callbacks or the children's own.
        render(r, full, false);
        return;
    }
    if (!r.isSequence) {
        if (!targetAlive(r) || (!r.started && !captureStart(r))) return;
        applyProgress(r, 1.0f);
        return;
    }
    // Infinite loops: to the end of the current loop that plays forward.
    double k = std::floor(r.position / r.duration);
    // An odd yoyo loop runs backward, so the following one is used. With a duration of 2 and the
    // playhead at 3, k goes from 1 to 2 and the sequence is rendered at 6, where its timeline
    // stands at its end.
    if (r.loopType == LoopType::Yoyo && std::fmod(k, 2.0) == 1.0) k += 1;
    render(r, (k + 1) * r.duration, false);
}

// Does nothing on a dead record, so callbacks may kill their own tween. The repeated alive()
// checks stop onKill from firing twice when a setter or onComplete has already done so.
void TweenManager::kill(TweenRecord& r, bool complete) {
    if (!alive(r)) return;
    if (complete) {
        if (targetAlive(r)) completeNow(r);
        if (!alive(r)) return;
        if (r.onComplete) r.onComplete();
        if (!alive(r)) return;
    }
    markDead(r);
    // The record stays intact until collect(), so the callback may run from it.
    if (r.onKill) r.onKill();
}

// Retires a sequence together with its children, at any depth, without calling back. The record is
// retired before onKill runs, so its handles already read as inactive there.
void TweenManager::markDead(TweenRecord& r) {
    if (!alive(r)) return;
    pool_.retire(r.self);
    for (const SequenceItem& item : r.items)
        if (TweenRecord* child = pool_.get(item.child)) markDead(*child);
}

// Drops dead handles, and those of tweens that have been nested since the last pass. Nested
// records stay in the pool, reached through their sequence's items. The order of the rest is kept.
void TweenManager::collect() {
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [&](SlotHandle h) {
                                     const TweenRecord* r = pool_.get(h);
                                     return !r || r->nested;
                                 }),
                  active_.end());
    pool_.reclaim();
}

int TweenManager::killTarget(SlotHandle target, bool isComponent, bool complete) {
    int killed = 0;
    // Fixing the count first spares tweens that onComplete or onKill creates during the loop.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = pool_.get(active_[i]);
        // The handle alone does not say whether it names an object or a component, so the flag
        // must match as well.
        if (!r || r->nested || r->target != target || r->targetIsComponent != isComponent) continue;
        kill(*r, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::killAll(bool complete) {
    int killed = 0;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = pool_.get(active_[i]);
        if (!r || r->nested) continue;
        kill(*r, complete);
        ++killed;
    }
    return killed;
}

// Paused tweens and those still in their delay count too.
bool TweenManager::hasTarget(SlotHandle target, bool isComponent) const {
    for (SlotHandle h : active_) {
        const TweenRecord* r = pool_.get(h);
        if (r && !r->nested && r->target == target && r->targetIsComponent == isComponent) return true;
    }
    return false;
}

bool TweenManager::nest(TweenRecord& s, const Tween& childHandle, float atTime, bool fromEnd, bool fromLast) {
    if (s.started) {
        Log::warning("Tween: a sequence cannot change once it has started");
        return false;
    }
    const float start = fromEnd ? s.duration : fromLast ? s.lastPlaced : std::max(0.0f, atTime);
    TweenRecord* c = find(childHandle);
    if (!c) {
        Log::warning("Tween: cannot add a tween that has ended to a sequence");
        return false;
    }
    if (c == &s || c->nested || c->started) {
        Log::warning("Tween: a tween can go in one sequence only, before it has started");
        return false;
    }
    if (c->loops < 0) {
        Log::warning("Tween: infinite loops inside a sequence play once");
        // Has to happen before the full duration is read below, or the item and the sequence would
        // become infinitely long.
        c->loops = 1;
    }
    // From here the frame pass skips the tween and only the sequence drives it.
    c->nested = true;
    const float full = static_cast<float>(c->fullDuration());
    SequenceItem item;
    item.start = start;
    item.childDelay = c->delay;
    item.length = c->delay + full;
    item.child = c->self;
    s.items.push_back(std::move(item));
    s.lastPlaced = start;
    // Appending to a 3 s sequence a tween with a delay of 0.5 and two loops of 1 s gives start 3,
    // length 2.5 and a new duration of 5.5. The maximum matters for joined or inserted tweens that
    // end before the current end.
    s.duration = std::max(s.duration, start + c->delay + full);
    return true;
}

}  // namespace engine
