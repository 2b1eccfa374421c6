#include "netplay/InputForAdmins.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace {

// Typing an M into a focused field must not leave the scene; only the selection can hold the focus.
bool campoDeTextoActivo() {
    const engine::EventSystem* events = engine::EventSystem::current();
    const engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const engine::InputField* field = selected ? selected->getComponent<engine::InputField>() : nullptr;
    return field && field->isFocused();
}

}  // namespace

void InputForAdmins::update() {
    if (engine::Input::getKeyDown(engine::KeyCode::M) && !campoDeTextoActivo())
        engine::SceneManager::loadScene(EscenaMultijugador);
}
