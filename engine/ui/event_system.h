#pragma once
// Pointer routing and selection for the UI.
//
// Each frame, before the per-frame callbacks (the beforeUpdate hook), the UI system refreshes the
// canvases and routes every pointer: each touch by its finger id, and the mouse (pointer -1, left
// button) when one is present. A pointer hits the topmost element under it that is a raycast target,
// active and not under a canvas group that lets raycasts through: overlay canvases above the others,
// then the higher sorting order, then the element later in hierarchy order. The event goes to the
// handlers on the nearest object, from the element upward, that has PointerHandler components.
// The hit element blocks what lies beneath it even when it cannot be used: a press on something under
// a non-interactable canvas group, or on a non-interactable control, does nothing. Down goes to the
// object pressed; Up to the object that took the down, wherever the pointer is released; Click as
// well when it is released over that same object and it is still interactable (never for a cancelled
// touch). Enter and Exit follow the object under each pointer. Drag goes to the object pressed in each
// later frame in which the pointer moved before it was released.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_service.h"
#include "engine/core/ref.h"

namespace engine {

class Canvas;
class Graphic;
class PointerHandler;
struct PointerEventData;

// Keeps the selected UI element; the first enabled one in the scene is current.
class EventSystem : public Component {
public:
    HUERTO_COMPONENT(EventSystem)

    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Tells the old selection's controls they lost it and the new one's they have it.
    void setSelectedGameObject(GameObject* object);

    void onEnable() override;
    void onDisable() override;

private:
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

class UiSystem : public EngineService {
public:
    // Brings the input system up with it: pointer routing reads the frame's input even when no
    // game code has asked for input yet.
    UiSystem();
    int order() const override { return 100; }
    void beforeUpdate() override;

    // The topmost raycast-target element under the point, and the object its events go to.
    Graphic* raycast(glm::vec2 screenPoint) const;
    GameObject* handlerAt(glm::vec2 screenPoint) const;
    void refreshCanvases();

    // Registration by the components themselves.
    void addGraphic(Graphic& g);
    void removeGraphic(Graphic& g);
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addEventSystem(EventSystem& e);
    void removeEventSystem(EventSystem& e);
    EventSystem* currentEventSystem() const;
    // For a renderer: the enabled canvases, in the order they were enabled.
    const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }

private:
    struct Pointer {
        int id = 0;
        Ref<GameObject> hovered;
        Ref<GameObject> pressed;
        glm::vec2 pressPosition{0.0f};
        bool seen = false;
    };
    Pointer& pointer(int id);
    // releaseFirst: the button was let go and pressed again within the frame.
    void route(int id, glm::vec2 position, glm::vec2 delta, bool down, bool up, bool releaseFirst,
               bool cancel, bool leaving);
    void press(Pointer& p, GameObject* target, PointerEventData& data);
    void release(Pointer& p, GameObject* target, PointerEventData& data, bool cancel);

    std::vector<Ref<Graphic>> graphics_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
