#pragma once
// Tweens: values that move from where they are when the tween starts to an end value over time, alone or
// placed on the timeline of a sequence. Handles are weak and cheap to copy: once a tween has completed or
// been killed its handles read as inactive and every call on them does nothing.
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <type_traits>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/tween/ease.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class TweenManager;

enum class LoopType : std::uint8_t {
    Restart = 0,  // each loop starts again from the start value
    Yoyo = 1,     // every other loop plays backwards
};

class Tween {
public:
    Tween() = default;

    // Alive: neither completed nor killed.
    bool isActive() const;
    // Active and not paused; a tween still waiting out its delay counts as playing.
    bool isPlaying() const;
    // One loop, or all loops (-1 for infinite loops).
    float duration(bool includeLoops = true) const;
    // Seconds played since the delay ended, over all loops.
    float elapsed() const;

    // The default ease is OutQuad for tweens and Linear for sequences.
    Tween& setEase(Ease ease);
    // A curve over time 0..1 giving progress (0 = start value, 1 = end value).
    Tween& setEase(const AnimationCurve& curve);
    // loops = -1 loops forever; 0 is taken as 1. Inside a sequence infinite loops count as one.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts and reads its start value.
    Tween& setDelay(float seconds);
    // Unscaled tweens run on real frame time and keep going while the time scale is 0.
    Tween& setUpdate(bool unscaled);
    // The object or component whose life bounds the tween: once it is destroyed the tween stops quietly,
    // without callbacks. Killing by target finds the tween through it.
    Tween& setTarget(const GameObject& target);
    Tween& setTarget(const Component& target);
    Tween& setTarget(const Transform& target);
    template <class T>
    Tween& setTarget(const Ref<T>& target) {
        if (T* t = target.get()) {
            if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> ||
                          std::is_base_of_v<Component, T>)
                return setTarget(*t);
            else if (auto* c = dynamic_cast<const Component*>(t))
                return setTarget(*c);
        }
        return *this;
    }
    // Every frame the tween moves, after its value was applied.
    Tween& onUpdate(std::function<void()> callback);
    // When the last loop ends (or the tween is completed by a call).
    Tween& onComplete(std::function<void()> callback);
    // When the tween ends for any reason but a destroyed target: completion or a kill.
    Tween& onKill(std::function<void()> callback);

    void pause();
    void play();
    // Jumps to the end values, fires onComplete, then ends.
    void complete();
    void kill(bool complete = false);

    // For routines: `co_await tween.waitForCompletion();` resumes once the tween is no longer active.
    wait::Awaiter waitForCompletion() const;

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenManager;
    explicit Tween(SlotHandle slot) : slot_(slot) {}

    SlotHandle slot_;
};

// A timeline of tweens, intervals and callbacks. Build it before it first updates (in the frame it is
// created); tweens placed in it are driven by it and ignore their own pause, update mode and target kills.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence& append(Tween tween);
    // At the start time of the tween, interval or callback added last.
    Sequence& join(Tween tween);
    // At an absolute time; may extend the sequence.
    Sequence& insert(float atTime, Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float atTime, std::function<void()> callback);

    Sequence& setEase(Ease ease) { return again(Tween::setEase(ease)); }
    Sequence& setEase(const AnimationCurve& curve) { return again(Tween::setEase(curve)); }
    Sequence& setLoops(int loops, LoopType type = LoopType::Restart) {
        return again(Tween::setLoops(loops, type));
    }
    Sequence& setDelay(float seconds) { return again(Tween::setDelay(seconds)); }
    Sequence& setUpdate(bool unscaled) { return again(Tween::setUpdate(unscaled)); }
    template <class T>
    Sequence& setTarget(const T& target) {
        return again(Tween::setTarget(target));
    }
    Sequence& onUpdate(std::function<void()> cb) { return again(Tween::onUpdate(std::move(cb))); }
    Sequence& onComplete(std::function<void()> cb) { return again(Tween::onComplete(std::move(cb))); }
    Sequence& onKill(std::function<void()> cb) { return again(Tween::onKill(std::move(cb))); }

private:
    friend class TweenManager;
    explicit Sequence(SlotHandle slot) : Tween(slot) {}
    Sequence& again(Tween&) { return *this; }
    Sequence& place(float atTime, Tween tween, bool fromEnd, bool fromLast);
};

// Factories. Start values are read when a tween starts (after its delay), so tweens appended in a sequence
// chain from where the previous one left off.
namespace tween {

Tween floatTo(std::function<float()> getter, std::function<void(float)> setter, float endValue,
              float duration);
Tween vector2To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                const glm::vec2& endValue, float duration);
Tween vector3To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                const glm::vec3& endValue, float duration);
Tween colorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& endValue,
              float duration);
// Only the alpha channel moves; the colour channels keep whatever they hold when the tween starts.
Tween alphaTo(std::function<Color()> getter, std::function<void(const Color&)> setter, float endAlpha,
              float duration);

// Transform tweens target the transform's object.
Tween moveTo(Transform& transform, const glm::vec3& endPosition, float duration);
Tween localMoveTo(Transform& transform, const glm::vec3& endPosition, float duration);
Tween scaleTo(Transform& transform, const glm::vec3& endScale, float duration);
Tween scaleTo(Transform& transform, float endScale, float duration);
// Turns the short way round.
Tween rotateTo(Transform& transform, const glm::quat& endRotation, float duration);
Tween rotateToEuler(Transform& transform, const glm::vec3& endEulerDegrees, float duration);
Tween localRotateTo(Transform& transform, const glm::quat& endRotation, float duration);
// Jitters the local position around where it is and returns there at the end.
// vibrato: shakes per second; randomness: 0 (strict back and forth) to 180 (any direction), in degrees;
// fadeOut: the amplitude falls to 0 over the duration.
Tween shakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween shakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

Sequence sequence();
// Calls back after a delay (scaled unless setUpdate(true)); a tween with nothing to move.
Tween delayedCall(float delay, std::function<void()> callback);

// Kill the standalone tweens and sequences whose target is exactly this object or component; with
// complete, each jumps to its end values and fires onComplete first. Returns how many were killed.
int kill(const GameObject& target, bool complete = false);
int kill(const Transform& target, bool complete = false);
int kill(const Component& target, bool complete = false);
int killAll(bool complete = false);
bool isTweening(const GameObject& target);
bool isTweening(const Transform& target);
bool isTweening(const Component& target);

}  // namespace tween

}  // namespace engine
