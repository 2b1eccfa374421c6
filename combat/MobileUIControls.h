#pragma once
// The HUD's touch controls: a movement stick, a look stick that also holds fire, a free-look zone for a
// second finger and on-screen buttons that stand for named keys. Everything goes through GameInput.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/key_code.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class MobileUIControls : public engine::Component {
public:
    HUERTO_COMPONENT(MobileUIControls)

    struct UIButtonKey {
        engine::Ref<engine::RectTransform> boton;
        engine::KeyCode tecla = engine::KeyCode::None;
        bool activo = false;  // toggle buttons only
    };

    bool forzarModoMovilEnEditor = false;

    engine::Ref<engine::RectTransform> moveJoystickBase;
    engine::Ref<engine::RectTransform> moveJoystickHandle;
    float moveJoystickRadius = 100;  // in the base rectangle's local units

    engine::Ref<engine::RectTransform> lookJoystickBase;
    engine::Ref<engine::RectTransform> lookJoystickHandle;
    float lookJoystickRadius = 100;
    float lookJoystickSensibilidad = 15;

    engine::Ref<engine::RectTransform> freeLookZone;
    float freeLookPixelesPorUnidadMouse = 50;  // screen pixels per look unit

    UIButtonKey botonSalto;
    UIButtonKey botonRecarga;
    UIButtonKey botonEscape;
    std::vector<UIButtonKey> botonesInteract;
    UIButtonKey botonHabilidad1;
    UIButtonKey botonHabilidad2;
    UIButtonKey botonHabilidad3;
    UIButtonKey botonSprint;  // toggle: keeps its key held between taps
    UIButtonKey botonZoom;    // toggle: keeps aim held between taps

    int moveTouchId = -1;
    int lookTouchId = -1;
    int freeLookTouchId = -1;
    glm::vec2 moveTouchStart{0.0f};
    glm::vec2 lookTouchStart{0.0f};
    glm::vec2 lookLastPos{0.0f};
    glm::vec2 freeLookLastPos{0.0f};
    engine::Ref<engine::Canvas> canvasRaiz;

    // Before every reader of GameInput, so the edges recorded here are seen in the same frame.
    int executionOrder() const override { return -1000; }

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void bindPressButton(const UIButtonKey& record);
    void bindToggleButton(UIButtonKey MobileUIControls::*record);
    void updateMoveStick();
    void updateLookStick();
    void updateFreeLook();
    glm::vec2 localPoint(const engine::RectTransform& rect, glm::vec2 screenPoint) const;
    // Lets go of everything these controls hold in GameInput, so nothing stays pressed once they are gone.
    void releaseAll();

    std::vector<engine::KeyCode> boundKeys_;  // keys of the buttons bound at start
};
