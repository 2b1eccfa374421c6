/*
 * Searches a sphere every frame for a collider tagged Player, logs the hint once per visit, and
 * starts or closes the conversation through Scr_DialogueManager.
 */
#include "frontend/Scr_DialogueTrigger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "frontend/Scr_DialogueManager.h"

void Scr_DialogueTrigger::update() {
    const int n =
        engine::Physics::overlapSphereNonAlloc(transform().position(), detectionRadius, hits_, playerLayer);
    bool found = false;
    // The layer mask only narrows the search; a hit counts when its object also has the tag.
    for (int i = 0; i < n && !found; ++i) found = hits_[i]->gameObject().compareTag("Player");
    if (found) {
        playerInRange = true;
        if (!messageShown) {
            engine::Log::info("Presiona E para hablar");
            messageShown = true;
        }
        if (engine::Input::getKeyDown(engine::KeyCode::E))
            if (Scr_DialogueManager* m = Scr_DialogueManager::Instance()) m->StartDialogue(startingNode);
        return;
    }
    playerInRange = false;
    // messageShown also marks a visit in progress, so CloseDialogue runs once on leaving. Running
    // it every frame would keep locking the cursor and enabling movement.
    if (messageShown) {
        if (Scr_DialogueManager* m = Scr_DialogueManager::Instance()) m->CloseDialogue();
        messageShown = false;
    }
}
