#pragma once
// The screen tests build their UI the way the scenes do.
#include "content/scenes/construccion_ui.h"

namespace pantallas_test {

inline engine::GameObject& elemento(const std::string& nombre, engine::GameObject* padre = nullptr) {
    return content::Elemento(nombre, padre);
}
inline engine::Text& texto(const std::string& nombre, engine::GameObject* padre = nullptr) {
    return content::Texto(nombre, padre);
}
template <class T, class F>
T& crearConReferencias(const std::string& nombre, F configurar) {
    return content::ConReferencias<T>(nombre, configurar);
}

}  // namespace pantallas_test
