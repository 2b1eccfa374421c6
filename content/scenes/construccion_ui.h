#pragma once
// Building UI in code as an editor would author it: named elements with a rectangle, texts, and
// components whose references are set before they wake.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace content {

inline engine::GameObject& Elemento(const std::string& nombre, engine::GameObject* padre = nullptr) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    if (padre) o.transform().setParent(&padre->transform(), false);
    engine::ensureRectTransform(o);
    return o;
}

inline engine::Text& Texto(const std::string& nombre, engine::GameObject* padre = nullptr) {
    return Elemento(nombre, padre).addComponent<engine::Text>();
}

// The component on a new inactive object; `configurar` sets its references, then the object wakes.
template <class T, class F>
T& ConReferencias(const std::string& nombre, F configurar) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.setActive(false);
    T& c = o.addComponent<T>();
    configurar(c);
    o.setActive(true);
    return c;
}

}  // namespace content
