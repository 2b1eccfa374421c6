/*
 * Slides a cloud left each frame and reports its end to its spawner a single time. Until Init()
 * has set the rect, update() does nothing.
 */
#include "frontend/CloudMover.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

void CloudMover::Init(float speed, float destroyX, ContadorDeNubes* spawner) {
    _speed = speed;
    _destroyX = destroyX;
    _spawner = spawner;
    _rect = getComponent<engine::RectTransform>();
}

void CloudMover::update() {
    engine::RectTransform* r = _rect.get();
    if (!r || counted_) return;
    glm::vec2 p = r->anchoredPosition();
    p.x -= _speed * engine::Time::deltaTime();
    r->setAnchoredPosition(p);
    if (p.x < _destroyX) {
        Salir();
        engine::destroy(gameObject());
    }
}

void CloudMover::onDestroy() { Salir(); }

void CloudMover::Salir() {
    if (counted_) return;
    // Set before the spawner is told, so the onDestroy() that follows a left-edge exit does not
    // count the cloud again.
    counted_ = true;
    if (ContadorDeNubes* s = _spawner.get()) s->OnCloudDestroyed();
}
