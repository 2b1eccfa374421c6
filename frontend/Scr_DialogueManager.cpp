/*
 * Shows one dialogue node at a time and moves between nodes through the buttons' listeners: a
 * click reaches OnOptionSelected, which either starts the next node or closes the panel. Starting
 * a dialogue switches the player's movement off and frees the cursor, and CloseDialogue undoes
 * both, so each conversation has to end there. Callers reach the manager through a static
 * reference that awake claims.
 */
#include "frontend/Scr_DialogueManager.h"

#include "combat/Scr_PlayerMovement.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/input/input.h"

engine::Ref<Scr_DialogueManager> Scr_DialogueManager::instance_;
const bool Scr_DialogueManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_DialogueManager* Scr_DialogueManager::Instance() { return instance_.get(); }

void Scr_DialogueManager::awake() {
    engine::claimFirstInstance(instance_, *this, false);
    if (engine::GameObject* p = dialoguePanel.get()) p->setActive(false);
}

void Scr_DialogueManager::StartDialogue(engine::DefinitionRef<DialogueNode> node) {
    // A null node changes nothing: the panel and the player's control stay as they were.
    if (!node) return;
    if (engine::GameObject* p = dialoguePanel.get()) p->setActive(true);
    if (engine::Text* t = dialogueText.get()) t->text = node->npcMessage;
    TogglePlayerControl(false);
    // Listeners hold this reference instead of a raw pointer, so a click after the manager is gone
    // does nothing.
    engine::Ref<Scr_DialogueManager> self(this);
    for (std::size_t i = 0; i < optionButtons.size(); ++i) {
        engine::Button* b = optionButtons[i].get();
        if (!b) continue;
        // Buttons without an answer are hidden: with four buttons and two options, indices 2 and 3
        // go. Options beyond the last button are not shown.
        if (i >= node->options.size()) {
            b->gameObject().setActive(false);
            continue;
        }
        b->gameObject().setActive(true);
        if (auto* label = b->getComponentInChildren<engine::Text>(true)) label->text = node->options[i].text;
        // Buttons are reused from node to node; without this, one click would also fire the
        // answers of earlier nodes.
        b->onClick.clear();
        // The node is held by the listener, so the answer stays valid however the tree was loaded.
        b->onClick.add([self, node, i] {
            if (Scr_DialogueManager* m = self.get()) m->OnOptionSelected(node->options[i]);
        });
    }
}

void Scr_DialogueManager::OnOptionSelected(const DialogueOption& option) {
    // An option with no next node ends the conversation even when it is not marked as an exit.
    if (option.leadsToExit || !option.nextNode)
        CloseDialogue();
    else
        StartDialogue(option.nextNode);
}

void Scr_DialogueManager::CloseDialogue() {
    if (engine::GameObject* p = dialoguePanel.get()) p->setActive(false);
    TogglePlayerControl(true);
}

void Scr_DialogueManager::TogglePlayerControl(bool state) {
    if (Scr_PlayerMovement* m = playerMovementScript.get()) m->setEnabled(state);
    engine::Cursor::setLockState(state ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    engine::Cursor::setVisible(!state);
}
