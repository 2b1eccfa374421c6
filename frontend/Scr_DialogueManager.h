#pragma once
// The scene's conversation panel: shows a node's line and one button per answer, follows the answers,
// and holds the player still with a free pointer while a conversation is up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/DialogueNode.h"

class Scr_PlayerMovement;

class Scr_DialogueManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_DialogueManager)

    engine::Ref<engine::GameObject> dialoguePanel;
    engine::Ref<engine::Text> dialogueText;
    std::vector<engine::Ref<engine::Button>> optionButtons;  // each with a text among its children
    engine::Ref<Scr_PlayerMovement> playerMovementScript;

    // The first live manager of the scene; null when there is none.
    static Scr_DialogueManager* Instance();

    void StartDialogue(engine::DefinitionRef<DialogueNode> node);
    void CloseDialogue();
    void OnOptionSelected(const DialogueOption& option);
    void TogglePlayerControl(bool state);

    void awake() override;

private:
    static engine::Ref<Scr_DialogueManager> instance_;
    static const bool resetRegistered_;
};
