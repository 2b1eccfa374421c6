#pragma once
// Internal state of one pooled tween; only the tween module reads it.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/animation_curve.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::detail {

enum class TweenProperty : std::uint8_t {
    Custom,
    Position,
    LocalPosition,
    LocalScale,
    Rotation,
    LocalRotation,
    ShakeLocalPosition,
    None,  // sequences and delayed calls: nothing to apply
};

// How a custom tween interpolates its vec4 value; Alpha moves only .w, its other channels read at start.
enum class TweenValueKind : std::uint8_t { Linear, Alpha, Rotation };

struct SequenceItem {
    float start = 0;
    float length = 0;      // a child's delay plus all its loops; 0 for callbacks and intervals
    float childDelay = 0;  // leading part of length during which the child has not started
    SlotHandle child;      // null for callbacks and intervals
    std::function<void()> callback;
    double last = -1;  // child position last rendered; negative until the playhead first reached it
    double lastRaw = -std::numeric_limits<double>::infinity();  // the same before clamping to the child
};

struct TweenRecord {
    SlotHandle self;  // reads as dead once the tween is killed, while callbacks may still run on it
    bool isSequence = false;
    bool nested = false;
    bool started = false;
    bool paused = false;
    bool unscaled = false;
    // Sequences: callbacks exactly at the playhead are still due when it next moves forward (start) or
    // backward (end), as after a restart or when a parent's playhead enters a nested sequence.
    bool freshStart = true;
    bool freshEnd = false;
    bool useCurve = false;
    bool targetIsComponent = false;
    TweenProperty property = TweenProperty::None;
    TweenValueKind kind = TweenValueKind::Linear;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float duration = 0;  // one loop (a sequence: its timeline)
    float delay = 0;
    float delayLeft = 0;
    float lastPlaced = 0;  // sequences: start of the item added last, where join() places the next
    double elapsed = 0;
    double position = 0;  // sequences: playhead on the full timeline
    SlotHandle target;
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};  // rotations as (x, y, z, w)
    std::vector<glm::vec3> shakePoints;
    AnimationCurve curve;
    std::function<glm::vec4()> getter;
    std::function<void(const glm::vec4&)> setter;
    std::function<void()> onUpdate, onComplete, onKill;
    std::vector<SequenceItem> items;

    bool hasTarget() const { return !target.isNull(); }
    double fullDuration() const {
        if (duration <= 0) return 0;
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * loops;
    }
    // Keeps vector capacity so a reused record allocates nothing for the usual tweens.
    void recycle() {
        std::vector<glm::vec3> points = std::move(shakePoints);
        std::vector<SequenceItem> its = std::move(items);
        points.clear();
        its.clear();
        *this = TweenRecord{};
        shakePoints = std::move(points);
        items = std::move(its);
    }
};

}  // namespace engine::detail
