#pragma once
// Swaps the player's visible model between the plant and the zombie, and gives the movement the
// shown model's animator.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Scr_PlayerMovement;

class Scr_PlayerSwitcher : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PlayerSwitcher)

    engine::Ref<engine::GameObject> modeloVornip;  // plant model, team 0
    engine::Ref<engine::GameObject> modeloZombie;  // zombie model, team 1
    engine::Ref<Scr_PlayerMovement> controller;    // taken from the same object at creation

    void CambiarPersonaje(int indice);

    void awake() override;
};
