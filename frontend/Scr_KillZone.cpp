#include "frontend/Scr_KillZone.h"

#include "combat/Scr_PlayerMovement.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

void Scr_KillZone::start() {
    if (Scr_PlayerMovement* p = engine::findFirst<Scr_PlayerMovement>()) {
        initialPlayerPosition = p->transform().position();
        posicionGuardada_ = true;
    } else {
        engine::Log::warning(
            "[Scr_KillZone] No hay jugador en la escena al empezar: la zona no podrá devolverlo");
    }
}

void Scr_KillZone::onTriggerStay(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    engine::Log::info("Objeto dentro de kill zone: " + o.name);
    // Without a recorded start there is nowhere to send the player; the origin would be a guess.
    if (o.compareTag("Player") && posicionGuardada_) o.transform().setPosition(initialPlayerPosition);
}
