#pragma once
// What the wave spawner, the tombstones, the structures and the mini bases do alike: pick a template by
// weight, place a spawn in a point's disc, and mark themselves with a persistent indicator.
#include <algorithm>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class RectTransform;
}  // namespace engine

class Scr_SpawnIndicator;

namespace spawn_comun {

// Entries without a template are skipped; each other weighs max(1, peso - reduccion). Null when none has one.
template <class Entrada>
const engine::GameObject* ElegirPlantilla(const std::vector<Entrada>& lista, int reduccion) {
    int total = 0;
    for (const Entrada& e : lista)
        if (e.prefab) total += std::max(1, e.peso - reduccion);
    if (total <= 0) return nullptr;
    const int tirada = engine::Random::range(0, total);
    int suma = 0;
    for (const Entrada& e : lista) {
        if (!e.prefab) continue;
        suma += std::max(1, e.peso - reduccion);
        if (suma > tirada) return e.prefab.get();
    }
    return nullptr;
}

// The point's position, moved by a uniform point of the disc of `radio` along its right and forward axes.
glm::vec3 PuntoEnDisco(const engine::Transform& punto, float radio);

// A new object of that name at `posicion` with a persistent white indicator that neither shows for a
// while nor fades by itself.
Scr_SpawnIndicator& CrearIndicadorPersistente(std::string_view nombre, const glm::vec3& posicion,
                                              engine::SpriteHandle icono, engine::RectTransform* canvas,
                                              engine::SpriteHandle flecha, float altura, float tamano,
                                              float distanciaDesvanecer);

}  // namespace spawn_comun
