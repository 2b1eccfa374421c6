/*
 * Polls a sphere around the object in update, logs the hint on entry and opens the team menu when
 * E goes down.
 */
#include "frontend/Scr_CuboInteraccion.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "frontend/Scr_MenuEquipos.h"

void Scr_CuboInteraccion::update() {
    if (!engine::Physics::checkSphere(transform().position(), radioInteraccion, capaJugador)) {
        // Leaving the sphere rearms the hint, so it is logged once per visit, not once per frame.
        avisoEnviado = false;
        return;
    }
    if (!avisoEnviado) {
        engine::Log::info("Presiona E");
        avisoEnviado = true;
    }
    if (engine::Input::getKeyDown(engine::KeyCode::E))
        if (Scr_MenuEquipos* m = menuEquipos.get()) m->AbrirMenu();
}
