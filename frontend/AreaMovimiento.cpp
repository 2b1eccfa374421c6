/*
 * While pressed, turns the referenced transform each frame by the negated axis motion, scaled by
 * speed and frame time.
 */
#include "frontend/AreaMovimiento.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

void AreaMovimiento::update() {
    engine::Transform* t = characterViewer.get();
    if (!rotating || !t) return;
    const float grados = -(engine::Input::getAxis("Mouse X") * rotationSpeed) * engine::Time::deltaTime();
    t->rotate({0, grados, 0}, true);
}
