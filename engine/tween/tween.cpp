/*
 * Implements tween handles, sequence building and the functions that create tweens, all working on
 * records obtained from the TweenManager. A factory asks the manager for a record, fills in its
 * goal, duration and property, and returns a handle. Later calls on that handle look the record up
 * again, so once it is gone setters do nothing and queries return false or 0. Sequences collect
 * nested tweens and callbacks on a timeline; intervals and callbacks can only be added before the
 * sequence starts. Advancing the tweens over time is left to the manager.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/math/rotation.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_record.h"

namespace engine {

using detail::SequenceItem;
using detail::TweenProperty;
using detail::TweenRecord;
using detail::TweenValueKind;

namespace {

// Null when there is no current engine or it has no TweenManager, which lets handle calls and
// kills pass quietly, for instance after the engine is gone.
TweenManager* existingManager() {
    Engine* e = Engine::current();
    return e ? e->findService<TweenManager>() : nullptr;
}

// Callers must check for null. The pointer is used at once and not kept, since a record can
// disappear while handles to it remain.
TweenRecord* findRecord(const Tween& t) {
    TweenManager* m = existingManager();
    return m ? m->find(t) : nullptr;
}

// Options that fix a nested tween's place on its sequence's timeline cannot change afterwards.
TweenRecord* findUnnested(const Tween& t, const char* what) {
    TweenRecord* r = findRecord(t);
    // A nested tween logs a warning and then gives null, so the caller skips its change just as
    // for a dead handle; a dead handle logs nothing.
    if (r && r->nested) {
        Log::warning(std::string("Tween: ") + what + " has no effect on a tween inside a sequence");
        return nullptr;
    }
    return r;
}

}  // namespace

// ---- handle --------------------------------------------------------------------------------------

bool Tween::isActive() const { return findRecord(*this) != nullptr; }

// Looks only at the record's existence and its paused flag, not at whether the tween has started.
bool Tween::isPlaying() const {
    const TweenRecord* r = findRecord(*this);
    return r && !r->paused;
}

float Tween::duration(bool includeLoops) const {
    const TweenRecord* r = findRecord(*this);
    if (!r) return 0;
    // Without loops this is the length of a single pass, as stored in the record.
    if (!includeLoops) return r->duration;
    const double full = r->fullDuration();
    // A length that is not finite is reported as -1, so callers must test for it before doing
    // arithmetic with the result.
    return std::isfinite(full) ? static_cast<float>(full) : -1.0f;
}

float Tween::elapsed() const {
    const TweenRecord* r = findRecord(*this);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

Tween& Tween::setEase(Ease ease) {
    if (TweenRecord* r = findRecord(*this)) {
        r->ease = ease;
        // The later setEase call wins: an Ease switches the curve off, and a curve switches it on
        // again.
        r->useCurve = false;
    }
    return *this;
}

Tween& Tween::setEase(const AnimationCurve& curve) {
    if (TweenRecord* r = findRecord(*this)) {
        r->curve = curve;
        r->useCurve = true;
    }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (TweenRecord* r = findUnnested(*this, "setLoops")) {
        // Any negative count is stored as -1 and 0 is raised to 1: -5 becomes -1, 0 becomes 1 and
        // 3 stays 3.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (TweenRecord* r = findUnnested(*this, "setDelay")) {
        // The delay is only taken before the start; afterwards the call logs a warning and leaves
        // the record as it was.
        if (r->started) {
            Log::warning("Tween: setDelay after the tween started has no effect");
        } else {
            r->delay = std::max(0.0f, seconds);
            // The remaining delay is set along with the full one, so a second call before the
            // start replaces the first instead of adding to it.
            r->delayLeft = r->delay;
        }
    }
    return *this;
}

Tween& Tween::setUpdate(bool unscaled) {
    if (TweenRecord* r = findRecord(*this)) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::setTarget(const GameObject& target) {
    if (TweenRecord* r = findRecord(*this)) {
        r->target = target.handle();
        // The flag tells which kind of object the handle names, so it must change together with
        // the handle. The kill and isTweening functions below pass the same flag when they search.
        r->targetIsComponent = false;
    }
    return *this;
}

Tween& Tween::setTarget(const Component& target) {
    if (TweenRecord* r = findRecord(*this)) {
        r->target = target.handle();
        r->targetIsComponent = true;
    }
    return *this;
}

// A transform stands for its game object, as it does in kill and isTweening.
Tween& Tween::setTarget(const Transform& target) { return setTarget(target.gameObject()); }

// A record holds one callback per event, so setting onUpdate, onComplete or onKill again replaces
// the earlier one.
Tween& Tween::onUpdate(std::function<void()> callback) {
    if (TweenRecord* r = findRecord(*this)) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (TweenRecord* r = findRecord(*this)) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::onKill(std::function<void()> callback) {
    if (TweenRecord* r = findRecord(*this)) r->onKill = std::move(callback);
    return *this;
}

void Tween::pause() {
    // Only unnested tweens can be paused or resumed on their own; for a nested one the call warns
    // and does nothing.
    if (TweenRecord* r = findUnnested(*this, "pause")) r->paused = true;
}

void Tween::play() {
    if (TweenRecord* r = findUnnested(*this, "play")) r->paused = false;
}

void Tween::complete() { kill(true); }

void Tween::kill(bool complete) {
    // A record was found, so existingManager() cannot be null here.
    if (TweenRecord* r = findUnnested(*this, "kill")) existingManager()->kill(*r, complete);
}

wait::Awaiter Tween::waitForCompletion() const {
    // The lambda holds its own copy of the handle, so the wait does not depend on this object
    // staying alive. It ends when the handle finds no record any more, whatever removed it; a
    // handle that is already dead meets the condition from the start.
    return wait::until([self = *this] { return !self.isActive(); });
}

// ---- sequence ------------------------------------------------------------------------------------

Sequence& Sequence::place(float atTime, Tween tween, bool fromEnd, bool fromLast) {
    if (TweenManager* m = existingManager())
        if (TweenRecord* r = m->find(*this)) m->nest(*r, tween, atTime, fromEnd, fromLast);
    return *this;
}

// These three differ only in how they give the position: append sets fromEnd, join sets fromLast,
// and insert sets neither and passes its own time.
Sequence& Sequence::append(Tween tween) { return place(0, tween, true, false); }
Sequence& Sequence::join(Tween tween) { return place(0, tween, false, true); }
Sequence& Sequence::insert(float atTime, Tween tween) { return place(atTime, tween, false, false); }

namespace {
// Gives null for a dead sequence without a message, and for a started one with a warning. The
// interval and callback builders go through it before they touch the timeline.
TweenRecord* buildable(const Sequence& s) {
    TweenRecord* r = findRecord(s);
    if (r && r->started) {
        Log::warning("Tween: a sequence cannot change once it has started");
        return nullptr;
    }
    return r;
}
}  // namespace

Sequence& Sequence::appendInterval(float seconds) {
    if (TweenRecord* r = buildable(*this)) {
        // The gap counts as the last placed item, starting where the sequence ended so far. With a
        // duration of 2, an interval of 1 sets lastPlaced to 2 and duration to 3; a negative
        // interval adds nothing.
        r->lastPlaced = r->duration;
        r->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    // Inserting at the current duration puts the callback at the very end and leaves the length
    // unchanged.
    if (TweenRecord* r = buildable(*this)) insertCallback(r->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float atTime, std::function<void()> callback) {
    if (TweenRecord* r = buildable(*this)) {
        const float start = std::max(0.0f, atTime);
        SequenceItem item;
        item.start = start;
        item.callback = std::move(callback);
        r->items.push_back(std::move(item));
        r->lastPlaced = start;
        // A callback beyond the end stretches the sequence: with a duration of 2, inserting at 5
        // makes it 5, while inserting at 1 leaves it at 2.
        r->duration = std::max(r->duration, start);
    }
    return *this;
}

// ---- factories -----------------------------------------------------------------------------------

namespace tween {

namespace {

// Creating a tween goes through Engine::get(), unlike the handle calls above, which accept that
// there is no engine.
TweenManager& manager() { return Engine::get().service<TweenManager>(); }

// Values of all types travel as a vec4, so one kind of record serves floats, vectors and colours.
// The getter is stored here and not called, so no start value is read yet. No target is set
// either; use setTarget if the tween should be found by its object.
Tween makeCustom(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 const glm::vec4& to, float duration, TweenValueKind kind) {
    TweenManager& m = manager();
    TweenRecord& r = m.create(false);
    r.property = TweenProperty::Custom;
    r.kind = kind;
    r.to = to;
    r.duration = std::max(0.0f, duration);
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    return m.handleOf(r);
}

Tween makeTransform(Transform& t, TweenProperty property, const glm::vec4& to, float duration) {
    TweenManager& m = manager();
    TweenRecord& r = m.create(false);
    r.property = property;
    // The record keeps the game object's handle and not the Transform reference, and this is also
    // what a search by target compares against.
    r.target = t.gameObject().handle();
    r.to = to;
    r.duration = std::max(0.0f, duration);
    return m.handleOf(r);
}

// Packed as x, y, z, w, although glm's usual quaternion constructor takes w first; code that
// unpacks it must keep this order.
glm::vec4 v4(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

}  // namespace

Tween floatTo(std::function<float()> getter, std::function<void(float)> setter, float endValue,
              float duration) {
    // The float uses x alone. An empty getter reads as 0 and an empty setter is skipped, so
    // neither throws std::bad_function_call; the other typed factories do the same.
    return makeCustom([g = std::move(getter)] { return glm::vec4(g ? g() : 0.0f, 0, 0, 0); },
                      [s = std::move(setter)](const glm::vec4& v) {
                          if (s) s(v.x);
                      },
                      glm::vec4(endValue, 0, 0, 0), duration, TweenValueKind::Linear);
}

Tween vector2To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                const glm::vec2& endValue, float duration) {
    return makeCustom([g = std::move(getter)] { return g ? glm::vec4(g(), 0, 0) : glm::vec4(0.0f); },
                      [s = std::move(setter)](const glm::vec4& v) {
                          if (s) s(glm::vec2(v));
                      },
                      glm::vec4(endValue, 0, 0), duration, TweenValueKind::Linear);
}

Tween vector3To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                const glm::vec3& endValue, float duration) {
    return makeCustom([g = std::move(getter)] { return g ? glm::vec4(g(), 0) : glm::vec4(0.0f); },
                      [s = std::move(setter)](const glm::vec4& v) {
                          if (s) s(glm::vec3(v));
                      },
                      glm::vec4(endValue, 0), duration, TweenValueKind::Linear);
}

namespace {
glm::vec4 colorV(const Color& c) { return glm::vec4(c.r, c.g, c.b, c.a); }
Color vColor(const glm::vec4& v) { return Color{v.x, v.y, v.z, v.w}; }
}  // namespace

Tween colorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& endValue,
              float duration) {
    return makeCustom([g = std::move(getter)] { return g ? colorV(g()) : glm::vec4(0.0f); },
                      [s = std::move(setter)](const glm::vec4& v) {
                          if (s) s(vColor(v));
                      },
                      colorV(endValue), duration, TweenValueKind::Linear);
}

// Differs from colorTo in the goal and the kind: w carries the end alpha, and the Alpha kind marks
// that the zeros in x, y and z are not a colour to reach.
Tween alphaTo(std::function<Color()> getter, std::function<void(const Color&)> setter, float endAlpha,
              float duration) {
    return makeCustom([g = std::move(getter)] { return g ? colorV(g()) : glm::vec4(0.0f); },
                      [s = std::move(setter)](const glm::vec4& v) {
                          if (s) s(vColor(v));
                      },
                      glm::vec4(0, 0, 0, endAlpha), duration, TweenValueKind::Alpha);
}

Tween moveTo(Transform& t, const glm::vec3& end, float duration) {
    return makeTransform(t, TweenProperty::Position, glm::vec4(end, 0), duration);
}
Tween localMoveTo(Transform& t, const glm::vec3& end, float duration) {
    return makeTransform(t, TweenProperty::LocalPosition, glm::vec4(end, 0), duration);
}
Tween scaleTo(Transform& t, const glm::vec3& end, float duration) {
    return makeTransform(t, TweenProperty::LocalScale, glm::vec4(end, 0), duration);
}
Tween scaleTo(Transform& t, float end, float duration) { return scaleTo(t, glm::vec3(end), duration); }
Tween rotateTo(Transform& t, const glm::quat& end, float duration) {
    // The goal is stored at unit length, whatever length the caller's quaternion has.
    return makeTransform(t, TweenProperty::Rotation, v4(glm::normalize(end)), duration);
}
Tween rotateToEuler(Transform& t, const glm::vec3& endEulerDegrees, float duration) {
    return rotateTo(t, eulerToQuat(endEulerDegrees), duration);
}
Tween localRotateTo(Transform& t, const glm::quat& end, float duration) {
    return makeTransform(t, TweenProperty::LocalRotation, v4(glm::normalize(end)), duration);
}

Tween shakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    Tween h = makeTransform(t, TweenProperty::ShakeLocalPosition, glm::vec4(0.0f), duration);
    // The handle was made on the line before, so the lookup finds its record.
    TweenRecord& r = *findRecord(h);
    r.ease = Ease::Linear;
    // Offsets are drawn once from the game's generator, so a seeded run shakes the same way every time.
    const int segments =
        std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
    // Maps 0 to 180 onto 0 to 1: at 0 each direction is the reverse of the one before, at 180 it
    // is wholly random, and 90 weighs both equally.
    const float mix = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
    // There is one more point than segments, and the loop leaves the first and last at zero, so
    // the path begins and ends without an offset. A vibrato of 10 over 0.5 seconds gives 5
    // segments and 6 points, 4 of them drawn; the minimum of 2 segments leaves at least one drawn
    // point.
    r.shakePoints.assign(static_cast<std::size_t>(segments) + 1, glm::vec3(0.0f));
    glm::vec3 dir = Random::onUnitSphere();
    for (int i = 1; i < segments; ++i) {
        // With fadeOut and 5 segments the amplitudes are 0.8, 0.6, 0.4 and 0.2.
        const float amplitude = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
        // strength multiplies per axis, so a zero component keeps the shake off that axis.
        r.shakePoints[static_cast<std::size_t>(i)] = dir * strength * amplitude;
        // A random direction is drawn even when mix is 0, so randomness does not change how many
        // draws are taken from the generator.
        const glm::vec3 next = -dir * (1.0f - mix) + Random::onUnitSphere() * mix;
        const float len = glm::length(next);
        // The blend can cancel out, for example when mix is 0.5 and the random direction equals
        // dir. Reversing dir then avoids dividing by a length near zero.
        dir = len > 1e-4f ? next / len : -dir;
    }
    return h;
}

Tween shakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return shakePosition(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Sequence sequence() {
    TweenManager& m = manager();
    return m.sequenceHandleOf(m.create(true));
}

// The wait is the duration of a tween that changes no property, and the callback is its
// onComplete. Calling onComplete on the returned handle therefore replaces the callback.
Tween delayedCall(float delay, std::function<void()> callback) {
    TweenManager& m = manager();
    TweenRecord& r = m.create(false);
    r.property = TweenProperty::None;
    r.duration = std::max(0.0f, delay);
    r.onComplete = std::move(callback);
    return m.handleOf(r);
}

// Returns the manager's count, or 0 when there is no manager. The false flag searches by game
// object; the Component overload passes true.
int kill(const GameObject& target, bool complete) {
    TweenManager* m = existingManager();
    return m ? m->killTarget(target.handle(), false, complete) : 0;
}
int kill(const Transform& target, bool complete) { return kill(target.gameObject(), complete); }
int kill(const Component& target, bool complete) {
    TweenManager* m = existingManager();
    return m ? m->killTarget(target.handle(), true, complete) : 0;
}
int killAll(bool complete) {
    TweenManager* m = existingManager();
    return m ? m->killAll(complete) : 0;
}
bool isTweening(const GameObject& target) {
    TweenManager* m = existingManager();
    return m && m->hasTarget(target.handle(), false);
}
bool isTweening(const Transform& target) { return isTweening(target.gameObject()); }
// Asks about tweens tied to the component itself by setTarget. Those from moveTo and the other
// transform factories store the game object, so ask for them through the GameObject or Transform
// overload.
bool isTweening(const Component& target) {
    TweenManager* m = existingManager();
    return m && m->hasTarget(target.handle(), true);
}

}  // namespace tween

}  // namespace engine
