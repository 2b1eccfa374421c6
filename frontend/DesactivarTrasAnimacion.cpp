/*
 * A routine that hides a panel after a delay read from its animator, or a zero delay without one;
 * each object is looked up after the wait before it, as it may be gone by then.
 */
#include "frontend/DesactivarTrasAnimacion.h"

engine::Routine DesactivarTrasAnimacion(engine::Ref<engine::GameObject> panel,
                                        engine::Ref<engine::Animator> animator) {
    co_await engine::wait::nextFrame();
    const engine::Animator* a = animator.get();
    const float duracion = a ? a->getCurrentStateInfo(0).length : 0.0f;
    co_await engine::wait::seconds(duracion);
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}
