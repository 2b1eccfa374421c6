#pragma once
// A pot where the player plants a defender through a panel of plant buttons. For now it holds the
// class-wide flag that tells the weapons and the pause menu that a pot's panel is open.
#include "data/EstadoDeMacetas.h"
#include "engine/core/component.h"

class Scr_PotInteraction : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PotInteraction)

    // True while some pot's panel is open and for one frame after it closes.
    static inline bool& panelIsOpen = EstadoDeMacetas::panelIsOpen;
};
