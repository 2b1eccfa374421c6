/*
 * Turns each frame's mouse and touch input into pointer events on UI objects and keeps the current
 * selection. Components register themselves in lists of weakly checked references, and
 * beforeUpdate refreshes the canvases, then sends each pointer through route. That finds the
 * object under the pointer, updates hover, and hands button changes to press and release. A
 * Pointer record carries the hovered and pressed objects from frame to frame, so Up and Click can
 * be matched to the Down that began them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/screen_point.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Registering twice leaves one entry, and the list keeps the order of registration.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

// Also drops entries whose reference has gone null, so dead ones are swept out whenever something
// unregisters.
template <class T>
void removeAndPrune(std::vector<Ref<T>>& list, T& item) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == &item; }),
        list.end());
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Negative when a comes before b in hierarchy order (depth first, parents before children).
int compareHierarchy(const Transform& a, const Transform& b) {
    if (&a == &b) return 0;
    const Transform* x = &a;
    const Transform* y = &b;
    int dx = depthOf(a), dy = depthOf(b);
    // The deeper transform climbs until both are level: at depths 3 and 1, a rises two steps.
    // Which one was deeper is noted first, because the climb loses it.
    const bool aDeeper = dx > dy;
    while (dx > dy) x = x->parent(), --dx;
    while (dy > dx) y = y->parent(), --dy;
    if (x == y) return aDeeper ? 1 : -1;  // one is the other's ancestor
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    // Two top-level objects share no parent to give them an order, so their ids decide.
    if (!x->parent()) {
        const ObjectId ix = x->gameObject().id(), iy = y->gameObject().id();
        return ix < iy ? -1 : 1;
    }
    return x->siblingIndex() - y->siblingIndex();
}

bool hasHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && !c->destroyed() && dynamic_cast<const PointerHandler*>(c.get()))
            return true;
    return false;
}

// Starts at the hit object itself and climbs, so a label without handlers passes its events to the
// button that contains it.
GameObject* handlerFor(GameObject& hit) {
    for (GameObject* o = &hit; o; o = o->parentObject())
        if (hasHandler(*o)) return o;
    return nullptr;
}

template <class Fn>
void deliver(GameObject& object, PointerEventData& data, Fn&& fn) {
    data.target = &object;
    for (PointerHandler* h : object.getComponents<PointerHandler>()) {
        // Checked just before each call, so a handler that disables a later one on the same object
        // keeps it from getting this event.
        auto* c = dynamic_cast<Component*>(h);
        if (c && c->isActiveAndEnabled()) fn(*h);
    }
}

}  // namespace

// ---- EventSystem -------------------------------------------------------------------------------

EventSystem* EventSystem::current() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    auto* ui = e->findService<UiSystem>();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    // Callbacks below may try to change the selection again; this guard refuses the nested change
    // so that each deselect and select pair runs to its end.
    if (selecting_) {
        Log::warning("EventSystem: selection changed while a selection change was running; ignored");
        return;
    }
    GameObject* old = selected_.get();
    if (old == object) return;
    selecting_ = true;
    // Stored before the callbacks, so a control asking for the selection inside onDeselect already
    // sees the new object.
    selected_ = object;
    if (old)
        for (Selectable* s : old->getComponents<Selectable>()) s->onDeselect();
    if (object)
        for (Selectable* s : object->getComponents<Selectable>()) s->onSelect();
    selecting_ = false;
}

void EventSystem::onEnable() { Engine::get().service<UiSystem>().addEventSystem(*this); }

void EventSystem::onDisable() {
    if (Engine* e = Engine::current())
        if (auto* ui = e->findService<UiSystem>()) ui->removeEventSystem(*this);
}

// ---- UiSystem: registration --------------------------------------------------------------------

UiSystem::UiSystem() { Engine::get().service<InputSystem>(); }

void UiSystem::addGraphic(Graphic& g) { addOnce(graphics_, g); }
void UiSystem::removeGraphic(Graphic& g) { removeAndPrune(graphics_, g); }
void UiSystem::addCanvas(Canvas& c) { addOnce(canvases_, c); }
void UiSystem::removeCanvas(Canvas& c) { removeAndPrune(canvases_, c); }
void UiSystem::addEventSystem(EventSystem& e) { addOnce(eventSystems_, e); }
void UiSystem::removeEventSystem(EventSystem& e) { removeAndPrune(eventSystems_, e); }

// The earliest registered active one wins. Disabling removes an entry, so an event system that is
// enabled again goes to the end of the list.
EventSystem* UiSystem::currentEventSystem() const {
    for (const auto& r : eventSystems_)
        if (EventSystem* e = r.get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

void UiSystem::refreshCanvases() {
    for (std::size_t i = 0; i < canvases_.size(); ++i)
        if (Canvas* c = canvases_[i].get(); c && c->isActiveAndEnabled()) c->refreshLayout();
}

// ---- UiSystem: hits ----------------------------------------------------------------------------

Graphic* UiSystem::raycast(glm::vec2 screenPoint) const {
    Graphic* best = nullptr;
    int bestTier = 0, bestOrder = 0;
    for (const auto& ref : graphics_) {
        Graphic* g = ref.get();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const RectTransform* rt = g->rectTransform();
        const Canvas* canvas = g->canvas();
        if (!rt || !canvas) continue;
        const Camera* cam = canvas->eventCamera();
        // This test does not refresh layouts, so hits reflect the last refresh; beforeUpdate does
        // one before routing.
        if (!detail::rectContainsScreenPointNoRefresh(*rt, screenPoint, cam)) continue;
        if (!effectiveGroupState(g->gameObject()).blocksRaycasts) continue;
        // Overlays (and camera canvases that have no camera) draw over everything else.
        const Canvas& root = canvas->rootCanvas();
        // Tier 1 is for screen canvases without a camera, tier 0 for the rest.
        const int tier = root.renderMode == RenderMode::WorldSpace || cam ? 0 : 1;
        const int order = canvas->sortingCanvas().sortingOrder;
        // Tier is compared first, then sorting order, then hierarchy: an overlay at order 0 beats
        // a world canvas at order 10.
        const bool better = !best || tier > bestTier || (tier == bestTier && order > bestOrder) ||
                            (tier == bestTier && order == bestOrder &&
                             compareHierarchy(g->transform(), best->transform()) > 0);
        if (better) {
            best = g;
            bestTier = tier;
            bestOrder = order;
        }
    }
    return best;
}

GameObject* UiSystem::handlerAt(glm::vec2 screenPoint) const {
    Graphic* g = raycast(screenPoint);
    return g ? handlerFor(g->gameObject()) : nullptr;
}

// ---- UiSystem: routing -------------------------------------------------------------------------

UiSystem::Pointer& UiSystem::pointer(int id) {
    // The reference returned points into pointers_, so it holds only until an entry is added or
    // erased.
    for (auto& p : pointers_)
        if (p.id == id) return p;
    Pointer& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

void UiSystem::beforeUpdate() {
    refreshCanvases();
    // route marks the pointers it handles as seen; those still unmarked afterwards are removed by
    // the sweep below.
    for (auto& p : pointers_) p.seen = false;
    // Looked up, never created: adding a service while the engine walks its services is not allowed.
    const InputSystem* input = Engine::get().findService<InputSystem>();
    if (!input) return;
    const InputState& s = input->state();
    if (s.mousePresent) {
        const bool down = s.mouseDown[0], up = s.mouseUp[0];
        // Down and up in one frame are ambiguous: if the button is still held, the release came
        // first and a new press follows; if not, it was a quick click, pressed then released.
        route(kMousePointerId, s.mousePosition, s.mouseDelta, down, up, down && up && s.mouseHeld[0], false,
              false);
    }
    for (const Touch& t : s.touches) {
        const bool ended = t.phase == TouchPhase::Ended;
        const bool canceled = t.phase == TouchPhase::Canceled;
        // Both endings count as an up and make the pointer leave, but only a cancelled touch
        // suppresses the click.
        route(t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began, ended || canceled, false,
              canceled, ended || canceled);
    }
    // A pointer that vanished without an end (a device change, a dropped touch) is let go quietly.
    for (std::size_t i = 0; i < pointers_.size();) {
        Pointer& p = pointers_[i];
        if (p.seen) {
            ++i;
            continue;
        }
        PointerEventData data;
        data.pointerId = p.id;
        data.pressPosition = p.pressPosition;
        // The pressed object still gets its Up, so it is not left waiting; the cancel flag rules
        // out a click.
        release(p, nullptr, data, true);
        if (GameObject* h = p.hovered.get())
            deliver(*h, data, [&](PointerHandler& x) { x.onPointerExit(data); });
        // The next pointer slides into this slot, so the index is not advanced.
        pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void UiSystem::route(int id, glm::vec2 position, glm::vec2 delta, bool down, bool up, bool releaseFirst,
                     bool cancel, bool leaving) {
    Pointer& p = pointer(id);
    p.seen = true;
    GameObject* target = handlerAt(position);
    PointerEventData data;
    data.position = position;
    data.delta = delta;
    // This is the position of the previous press until press overwrites it.
    data.pressPosition = p.pressPosition;
    data.pointerId = id;

    GameObject* old = p.hovered.get();
    if (old != target) {
        if (old) deliver(*old, data, [&](PointerHandler& h) { h.onPointerExit(data); });
        p.hovered = target;
        if (target) deliver(*target, data, [&](PointerHandler& h) { h.onPointerEnter(data); });
    }
    if (releaseFirst) {
        // The old press ends with its own press position still in the data, before the new press
        // replaces it.
        release(p, target, data, cancel);
        press(p, target, data);
    } else {
        // Drag is sent ahead of Up, so movement in the release frame still reaches the pressed
        // object. The frame of the press sends none.
        if (!down && delta != glm::vec2(0.0f))
            if (GameObject* pressed = p.pressed.get())
                deliver(*pressed, data, [&](PointerHandler& h) { h.onDrag(data); });
        if (down) press(p, target, data);
        if (up) release(p, target, data, cancel);
    }
    if (leaving) {
        if (GameObject* h = p.hovered.get())
            deliver(*h, data, [&](PointerHandler& x) { x.onPointerExit(data); });
        p.hovered = nullptr;
        p.seen = false;  // dropped by the sweep, with nothing left to release
    }
}

void UiSystem::press(Pointer& p, GameObject* target, PointerEventData& data) {
    p.pressPosition = data.position;
    data.pressPosition = data.position;
    // Cleared before the early returns, so a press on nothing or on a non-interactable group
    // leaves nothing for a later release to act on.
    p.pressed = nullptr;
    EventSystem* es = currentEventSystem();
    if (!target) {
        if (es) es->setSelectedGameObject(nullptr);
        return;
    }
    if (!effectiveGroupState(*target).interactable) return;
    // Pressing an object without a Selectable clears the selection; for one that has it, the
    // selection is left alone here.
    if (es && !target->getComponent<Selectable>()) es->setSelectedGameObject(nullptr);
    deliver(*target, data, [&](PointerHandler& h) { h.onPointerDown(data); });
    p.pressed = target;
}

void UiSystem::release(Pointer& p, GameObject* target, PointerEventData& data, bool cancel) {
    GameObject* pressed = p.pressed.get();
    p.pressed = nullptr;
    if (!pressed) return;
    deliver(*pressed, data, [&](PointerHandler& h) { h.onPointerUp(data); });
    // Interactability is read again after Up was delivered, so a handler that locks the group
    // during Up also prevents the click.
    if (!cancel && target == pressed && effectiveGroupState(*pressed).interactable)
        deliver(*pressed, data, [&](PointerHandler& h) { h.onPointerClick(data); });
}

}  // namespace engine
