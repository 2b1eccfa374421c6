#pragma once
// The health-bar rule the defended structure and the mini base share: the low colour at a quarter of the
// health or less, and a white flash on a hit that returns to that colour.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"

namespace engine {
class Component;
class Image;
}  // namespace engine

namespace barra_de_salud {

inline constexpr float kUmbralSaludBaja = 0.25f;

// actual / maxima, 0 when the maximum is not above 0.
float Fraccion(float actual, float maxima);
engine::Color ColorDeSalud(float fraccion, engine::Color alta, engine::Color baja);

// White at once, held `flash` seconds, then back to `objetivo` in `vuelta`; `alActualizar` runs on every
// step (the structure keeps the fill at its health there) and `alTerminar` once it completes. The
// sequence belongs to `dueño`, so it dies with it.
engine::Sequence Flash(engine::Image& relleno, const engine::Component& dueño, engine::Color objetivo,
                       float flash, float vuelta, std::function<void()> alActualizar,
                       std::function<void()> alTerminar);

// An effect object shown for a while: activated, its particles cleared and played, then after `segundos`
// of game time stopped emitting and deactivated.
engine::Routine EfectoTemporal(engine::Ref<engine::GameObject> efecto, float segundos);

}  // namespace barra_de_salud
