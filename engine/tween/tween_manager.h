#pragma once
// Owns and advances every tween once per frame, after late update. Records are pooled and reused, so a
// running tween allocates nothing per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/core/handle.h"
#include "engine/core/slot_pool.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_record.h"

namespace engine {

class TweenManager : public EngineService {
public:
    TweenManager();
    ~TweenManager() override;

    int order() const override { return 0; }
    void afterLateUpdate() override;

    // Standalone tweens and sequences alive (tweens nested in a sequence are not counted).
    int activeCount() const;
    // Records held, alive or free for reuse.
    std::size_t poolSize() const { return pool_.slotCount(); }

    // Used by the handles and factories.
    detail::TweenRecord* find(const Tween& handle);
    const detail::TweenRecord* find(const Tween& handle) const;
    detail::TweenRecord& create(bool sequence);
    Tween handleOf(const detail::TweenRecord& r) const { return Tween(r.self); }
    Sequence sequenceHandleOf(const detail::TweenRecord& r) const { return Sequence(r.self); }
    void kill(detail::TweenRecord& r, bool complete);
    int killTarget(SlotHandle target, bool isComponent, bool complete);
    int killAll(bool complete);
    bool hasTarget(SlotHandle target, bool isComponent) const;
    // Puts a standalone tween on a sequence's timeline; false (with a warning) when it cannot go there.
    bool nest(detail::TweenRecord& sequence, const Tween& child, float atTime, bool fromEnd, bool fromLast);

private:
    bool alive(const detail::TweenRecord& r) const { return pool_.valid(r.self); }
    void advance(detail::TweenRecord& r, float dt);
    bool render(detail::TweenRecord& r, double position, bool fire);
    bool renderSequence(detail::TweenRecord& r, double position, bool fire);
    bool renderLocal(detail::TweenRecord& r, double from, double to, bool forward, bool fire);
    bool applyTweener(detail::TweenRecord& r, double position);
    void applyProgress(detail::TweenRecord& r, float progress);
    bool captureStart(detail::TweenRecord& r);
    bool targetAlive(const detail::TweenRecord& r) const;
    void completeNow(detail::TweenRecord& r);
    void markDead(detail::TweenRecord& r);
    void collect();

    // Killed records are retired: reusable once no callback can still be running on them.
    SlotPool<detail::TweenRecord> pool_;
    std::vector<SlotHandle> active_;  // standalone tweens and sequences, in creation order
};

}  // namespace engine
