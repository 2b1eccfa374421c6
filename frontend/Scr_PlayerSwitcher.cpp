/*
 * Shows one of two models by index, 0 or 1, and hides the other. awake must run first to find the
 * movement component, whose animator then follows the shown model; if that model is missing, the
 * animator stays unchanged.
 */
#include "frontend/Scr_PlayerSwitcher.h"

#include "combat/Scr_PlayerMovement.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

void Scr_PlayerSwitcher::awake() { controller = getComponent<Scr_PlayerMovement>(); }

void Scr_PlayerSwitcher::CambiarPersonaje(int indice) {
    if (engine::GameObject* v = modeloVornip.get()) v->setActive(indice == 0);
    if (engine::GameObject* z = modeloZombie.get()) z->setActive(indice == 1);
    engine::GameObject* mostrado = (indice != 0 ? modeloZombie : modeloVornip).get();
    if (Scr_PlayerMovement* m = controller.get(); m && mostrado)
        m->animator = mostrado->getComponent<engine::Animator>();
}
