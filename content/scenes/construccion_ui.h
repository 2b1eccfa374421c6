#pragma once
// Building UI in code as an editor would author it: named elements with a rectangle, texts, and
// components whose references are set before they wake.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace content {

inline engine::GameObject& Elemento(const std::string& nombre, engine::GameObject* padre = nullptr) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    if (padre) o.transform().setParent(&padre->transform(), false);
    engine::ensureRectTransform(o);
    return o;
}

// Anchored and pivoted at the same corner, so the position is the offset from that corner.
inline engine::RectTransform& Colocar(engine::GameObject& o, glm::vec2 ancla, glm::vec2 posicion,
                                      glm::vec2 tamano) {
    auto& rt = engine::ensureRectTransform(o);
    rt.setAnchors(ancla, ancla);
    rt.setPivot(ancla);
    rt.setAnchoredPosition(posicion);
    rt.setSizeDelta(tamano);
    return rt;
}

// An element over the whole of its parent, so that what it holds is placed from the parent's corners.
inline engine::GameObject& Capa(const std::string& nombre, engine::GameObject& padre) {
    engine::GameObject& o = Elemento(nombre, &padre);
    auto& rt = engine::ensureRectTransform(o);
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    rt.setAnchoredPosition({0, 0});
    return o;
}

// An element spanning the fractions [desde, hasta] of its parent, its origin at its lower-left corner (so a
// layer's x is the offset of its left edge).
inline engine::RectTransform& Tramo(engine::GameObject& o, glm::vec2 desde, glm::vec2 hasta) {
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    rt.setAnchors(desde, hasta);
    rt.setPivot({0, 0});
    rt.setSizeDelta({0, 0});
    rt.setAnchoredPosition({0, 0});
    return rt;
}

// Scenery only: it never takes a press from what lies over it.
inline engine::Image& Pintura(engine::GameObject& o, engine::Color color) {
    engine::Image& i = o.addComponent<engine::Image>();
    i.color = color;
    i.raycastTarget = false;
    return i;
}

// A binding that shows or hides an object, as an editor binds a button to an object's active state.
inline std::function<void()> Activar(engine::Ref<engine::GameObject> objeto, bool activo) {
    return [objeto, activo] {
        if (engine::GameObject* o = objeto.get()) o->setActive(activo);
    };
}

inline engine::Text& Texto(const std::string& nombre, engine::GameObject* padre = nullptr) {
    return Elemento(nombre, padre).addComponent<engine::Text>();
}

// A line of text over the whole of its parent, centred, that takes no presses.
inline engine::Text& Rotulo(const std::string& nombre, engine::GameObject& padre, const std::string& texto,
                            int tamano, engine::Color color) {
    engine::Text& t = Capa(nombre, padre).addComponent<engine::Text>();
    t.text = texto;
    t.fontSize = tamano;
    t.color = color;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

// A labelled button, anchored and pivoted at `ancla`; a click runs `alPulsar` when one is given.
inline engine::Button& Boton(const std::string& nombre, engine::GameObject& padre, glm::vec2 ancla,
                             glm::vec2 posicion, glm::vec2 tamano, const std::string& texto,
                             std::function<void()> alPulsar) {
    engine::GameObject& o = Elemento(nombre, &padre);
    Colocar(o, ancla, posicion, tamano);
    o.addComponent<engine::Image>().color = {0.2f, 0.3f, 0.2f, 0.9f};
    // The label fills the button, centred, so it reads on the button whatever its size.
    engine::Text& etiqueta = Capa(nombre + "_Texto", o).addComponent<engine::Text>();
    etiqueta.alignment = engine::TextAnchor::MiddleCenter;
    etiqueta.fontSize = 20;
    etiqueta.text = texto;
    auto& boton = o.addComponent<engine::Button>();
    if (alPulsar) boton.onClick.add(std::move(alPulsar));
    return boton;
}

// A scene binding to a component's handler: it calls the handler while the component is alive.
template <class T, class... A>
std::function<void(A...)> Llamar(engine::Ref<T> componente, void (T::*accion)(A...)) {
    if (!accion) return {};
    return [componente, accion](A... a) {
        if (T* c = componente.get()) (c->*accion)(a...);
    };
}

// The component on `o`, held inactive while `configurar` sets its references; then `o` is as active as it
// was, so the component wakes with them now or when `o` is first shown.
template <class T, class F>
T& ConReferenciasEn(engine::GameObject& o, F configurar) {
    const bool activo = o.activeSelf();
    o.setActive(false);
    T& c = o.addComponent<T>();
    configurar(c);
    o.setActive(activo);
    return c;
}

// A canvas of its own drawn over `base` (a higher `orden` over a lower) and scaled as `base` is, so that
// what lies on it covers whatever `base` gains during the scene.
inline engine::RectTransform& LienzoEncima(const engine::RectTransform& base, const std::string& nombre,
                                           int orden) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.setActive(false);
    o.addComponent<engine::Canvas>().sortingOrder = orden;
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    if (const auto* escala = base.gameObject().getComponent<engine::CanvasScaler>()) {
        auto& propia = o.addComponent<engine::CanvasScaler>();
        propia.uiScaleMode = escala->uiScaleMode;
        propia.scaleFactor = escala->scaleFactor;
        propia.referenceResolution = escala->referenceResolution;
        propia.matchWidthOrHeight = escala->matchWidthOrHeight;
    }
    o.setActive(true);
    return rt;
}

// The component on a new object, which wakes once `configurar` has set its references.
template <class T, class F>
T& ConReferencias(const std::string& nombre, F configurar) {
    return ConReferenciasEn<T>(engine::GameObject::create(nombre), configurar);
}

}  // namespace content
