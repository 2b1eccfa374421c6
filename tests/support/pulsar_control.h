#pragma once
// A press and release of the mouse over the middle of a control on screen, a step for each: how the
// content tests click what a player would.
#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

// Where a player presses a control: the middle of its rectangle on screen.
inline glm::vec2 CentroEnPantalla(const engine::GameObject& control) {
    const auto esquinas = control.getComponent<engine::RectTransform>()->worldCorners();
    return (glm::vec2(esquinas[0]) + glm::vec2(esquinas[2])) * 0.5f;
}

template <class Paso>
void PulsarControl(const engine::GameObject& control, Paso&& paso) {
    engine::ScriptedInput& raton = engine::Input::device();
    raton.setMousePosition(CentroEnPantalla(control));
    paso();
    raton.pressMouseButton(0);
    paso();
    raton.releaseMouseButton(0);
    paso();
}

}  // namespace testing_support
