#pragma once
// An interaction cube of the team-switch prototype: near it, E opens the team menu.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/layers.h"

class Scr_MenuEquipos;

class Scr_CuboInteraccion : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_CuboInteraccion)

    float radioInteraccion = 3;
    int capaJugador = 1 << engine::LayerMask::kPlayer;
    engine::Ref<Scr_MenuEquipos> menuEquipos;
    bool avisoEnviado = false;

    void update() override;
};
