/*
 * Builds two things that spawning code shares: a random point in the plane of a transform's own
 * right and forward axes, and an object whose indicator is fully initialised before the caller
 * receives it.
 */
#include "match/SpawnComun.h"

#include "combat/Scr_SpawnIndicator.h"
#include "engine/ui/rect_transform.h"

namespace spawn_comun {

glm::vec3 PuntoEnDisco(const engine::Transform& punto, float radio) {
    glm::vec3 pos = punto.position();
    // A radio of zero or less returns the exact position without drawing a random number.
    if (radio > 0) {
        const glm::vec2 d = engine::Random::insideUnitCircle();
        // A draw of (0.5, -0.5) with radio 4 moves the point 2 to the right and 2 backward.
        pos += punto.right() * (d.x * radio) + punto.forward() * (d.y * radio);
    }
    return pos;
}

Scr_SpawnIndicator& CrearIndicadorPersistente(std::string_view nombre, const glm::vec3& posicion,
                                              engine::SpriteHandle icono, engine::RectTransform* canvas,
                                              engine::SpriteHandle flecha, float altura, float tamano,
                                              float distanciaDesvanecer) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.transform().setPosition(posicion);
    Scr_SpawnIndicator& ind = o.addComponent<Scr_SpawnIndicator>();
    ind.Inicializar(std::move(icono), canvas, std::move(flecha), true, altura, engine::Color::white(), 0, 0,
                    tamano, distanciaDesvanecer);
    return ind;
}

}  // namespace spawn_comun
