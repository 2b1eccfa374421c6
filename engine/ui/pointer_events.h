#pragma once
// Pointer events of the UI: what a handler receives and the per-object dispatcher of run-time callbacks.
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

enum class PointerEventType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4
};

inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    glm::vec2 position{0.0f};         // screen pixels, bottom-left origin
    glm::vec2 delta{0.0f};            // since the frame before
    glm::vec2 pressPosition{0.0f};    // where the pointer went down (while pressed)
    int pointerId = kMousePointerId;  // finger id of a touch, -1 for the mouse
    Ref<GameObject> target;           // the object the event is delivered to
};

// Implemented by components that react to pointers. The event goes to the handlers on the nearest
// object, from the element hit upward, that has any.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerEnter(const PointerEventData&) {}
    virtual void onPointerExit(const PointerEventData&) {}
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    // The pointer moved while pressed, to the object that took the press (wherever the pointer is now).
    virtual void onDrag(const PointerEventData&) {}
};

// Lets code attach callbacks to pointer events of any UI object at run time. Entries belong to the
// object they were added on: a copy of the component starts without any.
class PointerEventDispatcher : public Component, public PointerHandler {
public:
    HUERTO_COMPONENT(PointerEventDispatcher)
    using Callback = std::function<void(const PointerEventData&)>;

    PointerEventDispatcher() = default;
    PointerEventDispatcher(const PointerEventDispatcher& other) : Component(other) {}

    // Entries run in the order they were added.
    void addEntry(PointerEventType type, Callback callback);
    void removeEntries(PointerEventType type);
    void clearEntries() { entries_.clear(); }
    int entryCount() const { return static_cast<int>(entries_.size()); }

    void onPointerEnter(const PointerEventData& e) override { run(PointerEventType::PointerEnter, e); }
    void onPointerExit(const PointerEventData& e) override { run(PointerEventType::PointerExit, e); }
    void onPointerDown(const PointerEventData& e) override { run(PointerEventType::PointerDown, e); }
    void onPointerUp(const PointerEventData& e) override { run(PointerEventType::PointerUp, e); }
    void onPointerClick(const PointerEventData& e) override { run(PointerEventType::PointerClick, e); }

private:
    struct Entry {
        PointerEventType type;
        std::shared_ptr<const Callback> callback;
    };
    void run(PointerEventType type, const PointerEventData& e);

    std::vector<Entry> entries_;
};

}  // namespace engine
