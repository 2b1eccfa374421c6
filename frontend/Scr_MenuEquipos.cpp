/*
 * Shows a panel while game time stands still and passes the chosen index on. AbrirMenu sets the
 * time scale to 0 and frees the cursor; SeleccionarEquipo forwards the index and ends in
 * CerrarMenu, which undoes both. An opened menu has to be closed through one of these two, or the
 * game stays paused.
 */
#include "frontend/Scr_MenuEquipos.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "frontend/Scr_PlayerSwitcher.h"

void Scr_MenuEquipos::start() {
    if (engine::GameObject* p = panelUI.get()) p->setActive(false);
}

void Scr_MenuEquipos::AbrirMenu() {
    if (engine::GameObject* p = panelUI.get()) p->setActive(true);
    engine::Time::setTimeScale(0);
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
    engine::EventSystem* es = engine::EventSystem::current();
    if (engine::Button* b = botonInicial.get(); es && b) es->setSelectedGameObject(&b->gameObject());
}

void Scr_MenuEquipos::SeleccionarEquipo(int indice) {
    if (Scr_PlayerSwitcher* s = playerSwitcher.get()) s->CambiarPersonaje(indice);
    CerrarMenu();
}

void Scr_MenuEquipos::CerrarMenu() {
    if (engine::GameObject* p = panelUI.get()) p->setActive(false);
    // The scale becomes 1 whatever it was before the menu opened.
    engine::Time::setTimeScale(1);
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Cursor::setVisible(false);
}
