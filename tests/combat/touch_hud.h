#pragma once
// A small touch HUD for the combat tests: an overlay canvas with both sticks, a free-look zone and the
// on-screen buttons, driven through the scripted touch device. Positions are screen pixels.
#include <glm/vec2.hpp>

#include "combat/MobileUIControls.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace combat_test {

// The canvas is 1920 x 1080 with its origin at the screen centre.
inline constexpr glm::vec2 kScreenCentre{960.0f, 540.0f};
inline constexpr glm::vec2 kMoveStick{300.0f, 250.0f};   // 300 x 300
inline constexpr glm::vec2 kLookStick{1620.0f, 250.0f};  // 300 x 300
inline constexpr glm::vec2 kFreeLook{1440.0f, 740.0f};   // 960 x 680, the upper right quarter
inline constexpr glm::vec2 kJumpButton{1000.0f, 120.0f};
inline constexpr glm::vec2 kSprintButton{1150.0f, 120.0f};
inline constexpr glm::vec2 kZoomButton{850.0f, 120.0f};
inline constexpr glm::vec2 kInteractButton{700.0f, 120.0f};

inline engine::RectTransform& uiElement(engine::GameObject& parent, const char* name, glm::vec2 screenCentre,
                                        glm::vec2 size, bool hitTarget) {
    engine::GameObject& o = engine::GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(screenCentre - kScreenCentre);
    if (hitTarget) o.addComponent<engine::Image>();
    return rt;
}

// A knob rests at its stick's centre.
inline engine::RectTransform& knob(engine::GameObject& base, const char* name) {
    engine::RectTransform& rt = uiElement(base, name, kScreenCentre, {80, 80}, false);
    rt.setAnchoredPosition({0, 0});
    return rt;
}

struct TouchHud {
    engine::GameObject* canvas = nullptr;
    MobileUIControls* controls = nullptr;
    engine::RectTransform* moveKnob = nullptr;
    engine::RectTransform* lookKnob = nullptr;

    // The controls start in the next frame; step once before touching.
    static TouchHud build() {
        TouchHud hud;
        engine::GameObject& c = engine::GameObject::create("HUD");
        c.addComponent<engine::Canvas>();
        hud.canvas = &c;
        MobileUIControls& m = c.addComponent<MobileUIControls>();
        m.moveJoystickBase = &uiElement(c, "MoveBase", kMoveStick, {300, 300}, false);
        hud.moveKnob = &knob(m.moveJoystickBase->gameObject(), "MoveKnob");
        m.moveJoystickHandle = hud.moveKnob;
        m.lookJoystickBase = &uiElement(c, "LookBase", kLookStick, {300, 300}, false);
        hud.lookKnob = &knob(m.lookJoystickBase->gameObject(), "LookKnob");
        m.lookJoystickHandle = hud.lookKnob;
        m.freeLookZone = &uiElement(c, "FreeLook", kFreeLook, {960, 680}, false);
        m.botonSalto = {&uiElement(c, "Jump", kJumpButton, {100, 100}, true), engine::KeyCode::Space, false};
        m.botonSprint = {&uiElement(c, "Sprint", kSprintButton, {100, 100}, true), engine::KeyCode::LeftShift,
                         false};
        m.botonZoom = {&uiElement(c, "Zoom", kZoomButton, {100, 100}, true), engine::KeyCode::None, false};
        m.botonesInteract.push_back(
            {&uiElement(c, "Interact", kInteractButton, {100, 100}, true), engine::KeyCode::E, false});
        hud.controls = &m;
        return hud;
    }
};

inline engine::ScriptedInput& touchDevice() { return engine::Input::device(); }

}  // namespace combat_test
