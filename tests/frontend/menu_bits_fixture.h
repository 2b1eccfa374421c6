#pragma once
// UI pieces the menu decoration tests build by hand: rectangles of a given size, buttons with labels.
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace menu_bits_test {

inline engine::RectTransform& rectangle(const std::string& name, glm::vec2 size,
                                        engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine::GameObject::create(name);
    if (parent) o.transform().setParent(&parent->transform(), false);
    engine::RectTransform& r = engine::ensureRectTransform(o);
    r.setSizeDelta(size);
    return r;
}

// A button whose label is a text on a child object, as the menus lay them out.
inline engine::Button& labelledButton(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = rectangle(name, {160, 40}, parent).gameObject();
    auto& b = o.addComponent<engine::Button>();
    rectangle(name + "Label", {160, 40}, &o).gameObject().addComponent<engine::Text>();
    return b;
}

inline const std::string& labelOf(const engine::Button& b) {
    return b.getComponentInChildren<engine::Text>(true)->text;
}

}  // namespace menu_bits_test
