/*
 * Builds tween sequences from steps that move and tilt an element together, with heights measured
 * from its rest position. Caida sets the starting pose, adds the fall and then the same bounces
 * that AgregarRebotes can add alone.
 */
#include "match/CaidaConRebotes.h"

#include "engine/core/transform.h"
#include "engine/math/rotation.h"

namespace caida_con_rebotes {
namespace {
void paso(engine::Sequence& s, engine::Transform& t, const glm::vec3& reposo, float altura, float grados,
          float duracion, engine::Ease ease) {
    // The move is appended and the turn joined to it, so both run together and the next step waits
    // for them.
    s.append(engine::tween::localMoveTo(t, reposo + glm::vec3(0, altura, 0), duracion).setEase(ease));
    s.join(
        engine::tween::localRotateTo(t, engine::eulerToQuat({0.0f, 0.0f, grados}), duracion).setEase(ease));
}
}  // namespace

engine::Sequence Caida(engine::Transform& t, const glm::vec3& reposo, const Parametros& p) {
    t.setLocalRotation(glm::quat(1, 0, 0, 0));
    t.setLocalPosition(reposo + glm::vec3(0, p.alturaInicial, 0));
    engine::Sequence s = engine::tween::sequence();
    paso(s, t, reposo, 0, -p.inclinacion1, p.duracionCaida, engine::Ease::InQuad);
    AgregarRebotes(s, t, reposo, p);
    return s;
}

void AgregarRebotes(engine::Sequence& s, engine::Transform& t, const glm::vec3& reposo, const Parametros& p) {
    // With the defaults the tilt goes 1.5, 0, -1, 0 degrees and the bounces take 2 × 0.12 + 2 ×
    // 0.08 = 0.4 seconds.
    paso(s, t, reposo, p.rebote1Altura, p.inclinacion1, p.rebote1Duracion, engine::Ease::OutQuad);
    paso(s, t, reposo, 0, 0, p.rebote1Duracion, engine::Ease::InQuad);
    paso(s, t, reposo, p.rebote2Altura, -p.inclinacion2, p.rebote2Duracion, engine::Ease::OutQuad);
    paso(s, t, reposo, 0, 0, p.rebote2Duracion, engine::Ease::InQuad);
}

}  // namespace caida_con_rebotes
