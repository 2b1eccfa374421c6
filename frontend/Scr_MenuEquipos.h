#pragma once
// The team menu of the team-switch prototype: pauses the game while open and hands the chosen team
// to the player switcher.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

class Scr_PlayerSwitcher;

class Scr_MenuEquipos : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_MenuEquipos)

    engine::Ref<engine::GameObject> panelUI;
    engine::Ref<engine::Button> botonInicial;  // selected when the menu opens
    engine::Ref<Scr_PlayerSwitcher> playerSwitcher;

    void AbrirMenu();
    void CerrarMenu();
    void SeleccionarEquipo(int indice);

    void start() override;
};
