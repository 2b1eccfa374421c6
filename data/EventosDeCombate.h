#pragma once
// Class-wide combat feedback raised below and heard above in the folder order (the HUD, the match), so
// attacks and actors never call up to them. Raised in the frame, at the step where the call used to be.
#include "engine/core/event.h"

class EventosDeCombate {
public:
    EventosDeCombate() = delete;

    // A hit worth a floating damage number, whoever dealt it.
    static engine::Event<int> OnDañoInfligido;
    // An NPC died: the wave's kill record.
    static engine::Event<> OnNpcMuerto;
};
