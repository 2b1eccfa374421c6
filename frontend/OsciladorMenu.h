#pragma once
// Makes a menu element bob up and down and rock like a boat, on a UI rectangle or a plain transform.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

class OsciladorMenu : public engine::Component {
public:
    HUERTO_COMPONENT(OsciladorMenu)

    bool usarHeave = true;
    bool usarRotacion = false;
    float heaveVelocidad = 0.8f;                                            // rad/s
    float heaveAltura = 15;                                                 // units
    float pitchVelocidad = 0.8f, pitchAngulo = 4.5f, pitchDesfase = 0.55f;  // rad/s, degrees, rad
    float rollVelocidad = 0.5f, rollAngulo = 1.8f, rollDesfase = 1.2f;

    bool esUI = false;
    glm::vec3 posicionInicial{0.0f};
    float rotacionZInicial = 0;

    void start() override;
    void update() override;

private:
    engine::Ref<engine::RectTransform> rect_;
};
