#pragma once
// UI pieces the screen tests build their screens from, as a scene would author them: named objects with a
// rectangle, texts, and the component created on an inactive object so that its references are set before
// it wakes.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace pantallas_test {

inline engine::GameObject& elemento(const std::string& nombre, engine::GameObject* padre = nullptr) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    if (padre) o.transform().setParent(&padre->transform(), false);
    engine::ensureRectTransform(o);
    return o;
}

inline engine::Text& texto(const std::string& nombre, engine::GameObject* padre = nullptr) {
    return elemento(nombre, padre).addComponent<engine::Text>();
}

// The component on a new inactive object; `configurar` sets its references, then the object wakes.
template <class T, class F>
T& crearConReferencias(const std::string& nombre, F configurar) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.setActive(false);
    T& c = o.addComponent<T>();
    configurar(c);
    o.setActive(true);
    return c;
}

}  // namespace pantallas_test
