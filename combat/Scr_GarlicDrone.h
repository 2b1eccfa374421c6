#pragma once
// The piloted garlic drone of the Dron_Ajo ability. It tells the ability slots, once, when its flight ends.
#include "engine/core/component.h"
#include "engine/core/event.h"

class Scr_GarlicDrone : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_GarlicDrone)

    float tiempoVidaRestante = 0;  // seconds of flight left
    bool destruido = false;        // the flight has ended

    // Raised at most once, when the flight ends.
    engine::Event<> OnDroneRetorno;

    void Configurar(float lifetime) { tiempoVidaRestante = lifetime; }
};
