#pragma once
// Notices the player near a character and, on E, opens the trigger's conversation; walking away
// closes it.
#include <array>

#include "engine/core/component.h"
#include "engine/physics/layers.h"
#include "frontend/DialogueNode.h"

namespace engine {
class Collider;
}

class Scr_DialogueTrigger : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_DialogueTrigger)

    engine::DefinitionRef<DialogueNode> startingNode;
    float detectionRadius = 3;
    int playerLayer = 1 << engine::LayerMask::kPlayer;
    bool playerInRange = false;
    bool messageShown = false;

    void update() override;

private:
    std::array<engine::Collider*, 16> hits_{};
};
