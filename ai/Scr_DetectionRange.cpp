/*
 * Finds the pot among its parents at start and passes trigger entries and exits of colliders
 * tagged "Player" on to it; without a pot, or for other colliders, nothing happens.
 */
#include "ai/Scr_DetectionRange.h"

#include "ai/Scr_PotInteraction.h"
#include "engine/physics/collider.h"

void Scr_DetectionRange::start() { potInteraction = getComponentInParent<Scr_PotInteraction>(); }

void Scr_DetectionRange::onTriggerEnter(engine::Collider& other) {
    if (Scr_PotInteraction* pot = potInteraction.get(); pot && other.gameObject().compareTag("Player"))
        pot->OnPlayerEnter();
}

void Scr_DetectionRange::onTriggerExit(engine::Collider& other) {
    if (Scr_PotInteraction* pot = potInteraction.get(); pot && other.gameObject().compareTag("Player"))
        pot->OnPlayerExit();
}
