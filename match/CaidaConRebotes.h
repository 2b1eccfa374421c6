#pragma once
// A UI element dropped into place with a tilt and two falling bounces, as the match's panels enter.
#include <glm/vec3.hpp>

#include "engine/tween/tween.h"

namespace engine {
class Transform;
}  // namespace engine

namespace caida_con_rebotes {

// Heights in UI units, durations in seconds, tilts in degrees about the screen axis.
struct Parametros {
    float alturaInicial = 200;
    float duracionCaida = 0.25f;
    float rebote1Altura = 25;
    float rebote1Duracion = 0.12f;
    float rebote2Altura = 4;
    float rebote2Duracion = 0.08f;
    float inclinacion1 = 1.5f;
    float inclinacion2 = 1;
};

// Puts the element upright at its rest position raised by alturaInicial and drops it there: in-quad with
// a tilt, then up and down each bounce (out-quad up, in-quad down), the tilt back to 0 on each landing.
engine::Sequence Caida(engine::Transform& t, const glm::vec3& reposo, const Parametros& p);
// The two bounces alone, from the rest position.
void AgregarRebotes(engine::Sequence& s, engine::Transform& t, const glm::vec3& reposo, const Parametros& p);

}  // namespace caida_con_rebotes
