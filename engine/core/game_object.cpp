/*
 * Passes an object's creation, lookup, activation and component attachment on to the current
 * engine, which does the actual work.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string_view name) { return Engine::get().createObject(name, false); }
GameObject& GameObject::createTemplate(std::string_view name) {
    return Engine::get().createObject(name, true);
}
GameObject* GameObject::find(std::string_view name) { return Engine::get().findByName(name); }

void GameObject::setActive(bool active) { Engine::get().setObjectActive(*this, active); }

void GameObject::attach(std::unique_ptr<Component> component) {
    Engine::get().attachComponent(*this, std::move(component));
}

GameObject* GameObject::parentObject() const {
    // A parent handle of generation 0 means there is no parent, so the engine is asked only when
    // there is one to find.
    return transform_.parent_.generation ? Engine::get().object(transform_.parent_) : nullptr;
}

}  // namespace engine
