/*
 * Turns touches and button events into GameInput calls. start() attaches handlers that act on
 * pointer events, while update() polls the touch list for the two sticks and the free-look zone.
 * Each of these three claims a finger that lands inside its rectangle, follows it by id until it
 * lifts, and skips ids the other two hold; an id of -1 means unclaimed. The order in update()
 * matters, because the sticks and the zone share one look value and free look gives way to the
 * look stick.
 */
#include "combat/MobileUIControls.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_point.h"

using engine::Input;
using engine::PointerEventData;
using engine::PointerEventDispatcher;
using engine::PointerEventType;
using engine::RectTransform;
using engine::Touch;
using engine::TouchPhase;

namespace {

// Reuses a dispatcher already on the object, so handlers for the same button collect in one place.
PointerEventDispatcher& dispatcherOf(engine::GameObject& object) {
    if (auto* d = object.getComponent<PointerEventDispatcher>()) return *d;
    return object.addComponent<PointerEventDispatcher>();
}

const Touch* findTouch(int fingerId) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// A finger absent from the list counts as lifted, so a control lets go even if it never saw the
// Ended phase.
bool isGone(const Touch* t) {
    return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
}

void placeKnob(const engine::Ref<RectTransform>& knob, glm::vec2 position) {
    if (RectTransform* k = knob.get()) k->setAnchoredPosition(position);
}

// A length of 0 or less (or NaN) allows no travel at all.
glm::vec2 clampLength(glm::vec2 v, float maxLength) {
    if (!(maxLength > 0)) return glm::vec2(0.0f);
    const float len = glm::length(v);
    return len > maxLength ? v * (maxLength / len) : v;
}

}  // namespace

void MobileUIControls::start() {
    if (forzarModoMovilEnEditor) GameInput::SetMobileOverride(true);

    if (RectTransform* base = moveJoystickBase.get())
        canvasRaiz = base->getComponentInParent<engine::Canvas>();
    // The look stick's canvas is the fallback when the move stick is unset or has no canvas above
    // it.
    if (!canvasRaiz)
        if (RectTransform* base = lookJoystickBase.get())
            canvasRaiz = base->getComponentInParent<engine::Canvas>();

    boundKeys_.clear();
    bindPressButton(botonSalto);
    bindPressButton(botonRecarga);
    bindPressButton(botonEscape);
    for (const UIButtonKey& b : botonesInteract) bindPressButton(b);
    bindPressButton(botonHabilidad1);
    bindPressButton(botonHabilidad2);
    bindPressButton(botonHabilidad3);
    bindToggleButton(&MobileUIControls::botonSprint);
    bindToggleButton(&MobileUIControls::botonZoom);
}

void MobileUIControls::bindPressButton(const UIButtonKey& record) {
    RectTransform* rect = record.boton.get();
    if (!rect) return;
    // Copied into the handlers, so press and release name the same key even if the record changes
    // later.
    const engine::KeyCode key = record.tecla;
    boundKeys_.push_back(key);
    PointerEventDispatcher& d = dispatcherOf(rect->gameObject());
    d.addEntry(PointerEventType::PointerDown, [key](const PointerEventData&) { GameInput::PressKey(key); });
    d.addEntry(PointerEventType::PointerUp, [key](const PointerEventData&) { GameInput::ReleaseKey(key); });
}

void MobileUIControls::bindToggleButton(UIButtonKey MobileUIControls::*record) {
    RectTransform* rect = (this->*record).boton.get();
    if (!rect) return;
    // Only sprint holds a key; zoom goes through SetAimHeld, so its key has no place in the list
    // releaseAll() walks.
    if (record == &MobileUIControls::botonSprint) boundKeys_.push_back((this->*record).tecla);
    // The handler lives on the button's object and may outlast this component, hence the Ref that
    // is checked at each tap.
    engine::Ref<MobileUIControls> self(this);
    dispatcherOf(rect->gameObject())
        .addEntry(PointerEventType::PointerDown, [self, record](const PointerEventData&) {
            MobileUIControls* controls = self.get();
            if (!controls) return;
            UIButtonKey& b = controls->*record;
            b.activo = !b.activo;
            if (record == &MobileUIControls::botonSprint) {
                if (b.activo)
                    GameInput::PressKey(b.tecla);
                else
                    GameInput::ReleaseKey(b.tecla);
            } else {
                GameInput::SetAimHeld(b.activo);
            }
        });
}

void MobileUIControls::update() {
    if (!GameInput::IsMobile()) return;
    // Look is a per-frame amount: without this reset, a frame with no drag would repeat the last
    // movement and keep the camera turning.
    GameInput::SetLook(0, 0);
    updateMoveStick();
    updateLookStick();
    updateFreeLook();
}

// An overlay canvas is converted with a null camera, other modes with the canvas's world camera. A
// failed conversion gives the rectangle's origin.
glm::vec2 MobileUIControls::localPoint(const RectTransform& rect, glm::vec2 screenPoint) const {
    const engine::Camera* camera = nullptr;
    if (const engine::Canvas* canvas = canvasRaiz.get();
        canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay)
        camera = canvas->worldCamera.get();
    return engine::screenToLocalInRect(rect, screenPoint, camera).value_or(glm::vec2(0.0f));
}

void MobileUIControls::updateMoveStick() {
    RectTransform* base = moveJoystickBase.get();
    if (!base || !moveJoystickHandle) return;

    if (moveTouchId == -1) {
        for (const Touch& t : Input::touches()) {
            // Only a finger that lands this frame can claim the stick; one that slides in from
            // elsewhere is ignored.
            if (t.phase != TouchPhase::Began || t.fingerId == lookTouchId || t.fingerId == freeLookTouchId)
                continue;
            if (!engine::rectContainsScreenPoint(*base, t.position)) continue;
            moveTouchId = t.fingerId;
            // Drag is measured from where the finger landed, not from the centre of the base, so
            // touching off-centre does not move the character.
            moveTouchStart = localPoint(*base, t.position);
            break;
        }
        if (moveTouchId == -1) {
            GameInput::SetMove(0, 0);
            placeKnob(moveJoystickHandle, glm::vec2(0.0f));
            return;
        }
    }

    const Touch* t = findTouch(moveTouchId);
    if (isGone(t)) {
        moveTouchId = -1;
        GameInput::SetMove(0, 0);
        placeKnob(moveJoystickHandle, glm::vec2(0.0f));
        return;
    }
    const glm::vec2 drag = localPoint(*base, t->position) - moveTouchStart;
    // With radius 100, a drag of (30, 40) gives a move of (0.3, 0.4); (300, 400) is cut to (60,
    // 80) and gives (0.6, 0.8), length 1.
    const glm::vec2 offset = clampLength(drag, moveJoystickRadius);
    placeKnob(moveJoystickHandle, offset);
    // A stick with no travel reads as fully pushed the finger's way (dividing by its radius gives NaN).
    glm::vec2 move = offset / moveJoystickRadius;
    if (!(moveJoystickRadius > 0)) {
        const float len = glm::length(drag);
        move = len > 0 ? drag / len : glm::vec2(0.0f);
    }
    GameInput::SetMove(move.x, move.y);
}

void MobileUIControls::updateLookStick() {
    RectTransform* base = lookJoystickBase.get();
    if (!base || !lookJoystickHandle) {
        // An incomplete stick must not leave fire held from an earlier frame.
        GameInput::SetFireHeld(false);
        return;
    }

    if (lookTouchId == -1) {
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began || t.fingerId == moveTouchId || t.fingerId == freeLookTouchId)
                continue;
            if (!engine::rectContainsScreenPoint(*base, t.position)) continue;
            lookTouchId = t.fingerId;
            lookTouchStart = localPoint(*base, t.position);
            lookLastPos = t.position;
            break;
        }
        if (lookTouchId == -1) {
            GameInput::SetFireHeld(false);
            placeKnob(lookJoystickHandle, glm::vec2(0.0f));
            return;
        }
    }

    const Touch* t = findTouch(lookTouchId);
    if (isGone(t)) {
        lookTouchId = -1;
        GameInput::SetFireHeld(false);
        placeKnob(lookJoystickHandle, glm::vec2(0.0f));
        return;
    }
    placeKnob(lookJoystickHandle,
              clampLength(localPoint(*base, t->position) - lookTouchStart, lookJoystickRadius));

    const glm::vec2 d = t->position - lookLastPos;
    const float p = freeLookPixelesPorUnidadMouse;
    // The camera orbit multiplies look by dt, so dividing here makes the turn depend on the pixels
    // dragged and not on frame rate. The floor avoids dividing by zero when no time has passed.
    const float dt = std::max(engine::Time::deltaTime(), 0.0001f);
    const float gain = lookJoystickSensibilidad / p;
    // With the defaults, 10 pixels in 0.02 s give 10 / 50 / 0.02 = 10, times a gain of 15 / 50 =
    // 0.3, so 3.
    GameInput::SetLook(d.x / p / dt * gain, d.y / p / dt * gain);
    lookLastPos = t->position;
    // Held from the frame the finger lands, even before it moves.
    GameInput::SetFireHeld(true);
}

void MobileUIControls::updateFreeLook() {
    RectTransform* zone = freeLookZone.get();
    if (!zone) return;

    if (freeLookTouchId == -1) {
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began || t.fingerId == moveTouchId || t.fingerId == lookTouchId)
                continue;
            if (!engine::rectContainsScreenPoint(*zone, t.position)) continue;
            freeLookTouchId = t.fingerId;
            freeLookLastPos = t.position;
            break;
        }
        // Nothing to measure in the landing frame; movement starts with the next one.
        return;
    }

    const Touch* t = findTouch(freeLookTouchId);
    if (isGone(t)) {
        freeLookTouchId = -1;
        return;
    }
    // Writing here while the look stick is held would replace the value it has just set.
    if (lookTouchId == -1) {
        const glm::vec2 d = t->position - freeLookLastPos;
        const float p = freeLookPixelesPorUnidadMouse;
        const float dt = std::max(engine::Time::deltaTime(), 0.0001f);
        GameInput::SetLook(d.x / p / dt, d.y / p / dt);
    }
    // Updated even while the look stick has priority, so that free look resumes without a jump
    // once that finger lifts.
    freeLookLastPos = t->position;
}

void MobileUIControls::onDisable() { releaseAll(); }

void MobileUIControls::onDestroy() { releaseAll(); }

// Can run on both disable and destroy. The second pass records no new edges, since keys are
// released only if still held and SetFireHeld ignores an unchanged state.
void MobileUIControls::releaseAll() {
    // By the keys bound, not the buttons: the buttons may already be gone when the HUD is torn down.
    for (engine::KeyCode key : boundKeys_)
        if (GameInput::mobileKeysHeld.count(key)) GameInput::ReleaseKey(key);
    botonSprint.activo = false;

    GameInput::SetFireHeld(false);
    GameInput::SetMove(0, 0);
    GameInput::SetLook(0, 0);
    moveTouchId = -1;
    lookTouchId = -1;
    freeLookTouchId = -1;
    placeKnob(moveJoystickHandle, glm::vec2(0.0f));
    placeKnob(lookJoystickHandle, glm::vec2(0.0f));
}
