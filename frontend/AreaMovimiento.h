#pragma once
// A touch zone of the character scene: while pressed, the horizontal pointer motion turns the display
// model about the world's up axis.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"

class AreaMovimiento : public engine::Component, public engine::PointerHandler {
public:
    HUERTO_COMPONENT(AreaMovimiento)

    engine::Ref<engine::Transform> characterViewer;
    float rotationSpeed = 200;  // degrees per second per unit of the "Mouse X" axis
    bool rotating = false;

    void onPointerDown(const engine::PointerEventData&) override { rotating = true; }
    void onPointerUp(const engine::PointerEventData&) override { rotating = false; }
    void update() override;
};
