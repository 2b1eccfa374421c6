#include "engine/ui/pointer_events.h"

#include <algorithm>

namespace engine {

void PointerEventDispatcher::addEntry(PointerEventType type, Callback callback) {
    if (!callback) return;
    entries_.push_back({type, std::make_shared<const Callback>(std::move(callback))});
}

void PointerEventDispatcher::removeEntries(PointerEventType type) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == type; }),
        entries_.end());
}

void PointerEventDispatcher::run(PointerEventType type, const PointerEventData& e) {
    // A callback may add or remove entries: run a snapshot (pointer events are rare, the copy is cheap).
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot)
        if (entry.type == type) (*entry.callback)(e);
}

}  // namespace engine
