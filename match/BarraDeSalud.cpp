/*
 * Turns health into a fill fraction and a bar colour, and builds the timed effects that go with
 * it. It keeps no state: callers own the returned sequence and start the routine.
 */
#include "match/BarraDeSalud.h"

#include "engine/fx/particle_system.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"

namespace barra_de_salud {

float Fraccion(float actual, float maxima) { return maxima > 0 ? actual / maxima : 0.0f; }

// The threshold itself counts as low: 25 of 100 gives 0.25 and the low colour, 26 gives the high
// one. A maximum of 0 gives fraction 0, so low too.
engine::Color ColorDeSalud(float fraccion, engine::Color alta, engine::Color baja) {
    return fraccion <= kUmbralSaludBaja ? baja : alta;
}

engine::Sequence Flash(engine::Image& relleno, const engine::Component& dueño, engine::Color objetivo,
                       float flash, float vuelta, std::function<void()> alActualizar,
                       std::function<void()> alTerminar) {
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::colorTo(relleno, engine::Color::white(), 0))
        .appendInterval(flash)
        .append(engine::tween::colorTo(relleno, objetivo, vuelta))
        .setTarget(dueño)
        .onUpdate(std::move(alActualizar))
        .onComplete(std::move(alTerminar));
    return s;
}

engine::Routine EfectoTemporal(engine::Ref<engine::GameObject> efecto, float segundos) {
    if (engine::GameObject* o = efecto.get()) {
        o->setActive(true);
        if (auto* ps = o->getComponent<engine::ParticleSystem>()) {
            ps->clear(true);
            ps->play(true);
        }
    }
    co_await engine::wait::seconds(segundos);
    // Looked up again because the object may have been destroyed during the wait.
    if (engine::GameObject* o = efecto.get()) {
        if (auto* ps = o->getComponent<engine::ParticleSystem>()) ps->stop(true);
        o->setActive(false);
    }
}

}  // namespace barra_de_salud
