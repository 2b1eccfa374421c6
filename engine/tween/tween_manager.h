#pragma once
// Owns and advances every tween once per frame, after late update. Records are pooled and reused, so a
// running tween allocates nothing per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {
struct TweenRecord;
}

class TweenManager : public EngineService {
public:
    TweenManager();
    ~TweenManager() override;

    int order() const override { return 0; }
    void afterLateUpdate() override;

    // Standalone tweens and sequences alive (tweens nested in a sequence are not counted).
    int activeCount() const;
    // Records held, alive or free for reuse.
    std::size_t poolSize() const { return pool_.size(); }

    // Used by the handles and factories.
    detail::TweenRecord* find(const Tween& handle);
    const detail::TweenRecord* find(const Tween& handle) const;
    detail::TweenRecord& create(bool sequence, std::uint32_t& index);
    Tween handleOf(std::uint32_t index) const;
    Sequence sequenceHandleOf(std::uint32_t index) const;
    detail::TweenRecord& record(std::uint32_t index) { return *pool_[index]; }
    void kill(std::uint32_t index, bool complete);
    int killTarget(SlotHandle target, bool isComponent, bool complete);
    int killAll(bool complete);
    bool hasTarget(SlotHandle target, bool isComponent) const;
    // Puts a standalone tween on a sequence's timeline; false (with a warning) when it cannot go there.
    bool nest(std::uint32_t sequence, const Tween& child, float atTime, bool fromEnd, bool fromLast);

private:
    void advance(std::uint32_t index, float dt);
    bool render(detail::TweenRecord& r, double position, bool fire);
    bool renderSequence(detail::TweenRecord& r, double position, bool fire);
    bool renderLocal(detail::TweenRecord& r, double from, double to, bool forward, bool fire);
    bool applyTweener(detail::TweenRecord& r, double position);
    void applyProgress(detail::TweenRecord& r, float progress);
    bool captureStart(detail::TweenRecord& r);
    bool targetAlive(const detail::TweenRecord& r) const;
    void completeNow(detail::TweenRecord& r);
    void markDead(std::uint32_t index);
    void collect();

    std::vector<std::unique_ptr<detail::TweenRecord>> pool_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pendingFree_;  // killed; reusable once no callback can still be running
    std::vector<std::uint32_t> active_;       // standalone tweens and sequences, in creation order
};

}  // namespace engine
