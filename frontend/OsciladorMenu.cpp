/*
 * Computes each pose afresh from the rest pose taken in start() plus sines of the game clock, so
 * no error builds up over time. Elements with equal settings move in step, as they read the same
 * clock.
 */
#include "frontend/OsciladorMenu.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void OsciladorMenu::start() {
    rect_ = getComponent<engine::RectTransform>();
    esUI = static_cast<bool>(rect_);
    posicionInicial = esUI ? glm::vec3(rect_->anchoredPosition(), 0.0f) : transform().localPosition();
    rotacionZInicial = transform().localEulerAngles().z;
}

void OsciladorMenu::update() {
    const float t = engine::Time::time();
    if (usarHeave) {
        const float a = heaveAltura * std::sin(t * heaveVelocidad);
        if (engine::RectTransform* r = rect_.get(); esUI && r)
            r->setAnchoredPosition({posicionInicial.x, posicionInicial.y + a});
        else if (!esUI)
            transform().setLocalPosition(posicionInicial + glm::vec3(0, a, 0));
    }
    if (usarRotacion) {
        // Both waves turn about z; with the default 4.5 and 1.8 degrees the tilt stays within 6.3
        // of the rest angle.
        const float z = rotacionZInicial - pitchAngulo * std::sin(t * pitchVelocidad + pitchDesfase) -
                        rollAngulo * std::sin(t * rollVelocidad + rollDesfase);
        transform().setLocalEulerAngles({0, 0, z});
    }
}
