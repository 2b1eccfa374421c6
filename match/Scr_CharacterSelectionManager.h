#pragma once
// The persistent holder of the character the player chose on the selection screens; the match's spawner
// reads it. The first holder of a run lives for the rest of it; it is never saved.
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/definition_assets.h"

class Scr_CharacterSelectionManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_CharacterSelectionManager)

    using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

    // The live holder, or null.
    static Scr_CharacterSelectionManager* Instance();

    const CharacterRef& SelectedCharacter() const { return selectedCharacter_; }
    void SetSelectedCharacter(CharacterRef character) { selectedCharacter_ = std::move(character); }

    // A holder created while another lives destroys its own object.
    void awake() override;

private:
    CharacterRef selectedCharacter_;

    static engine::Ref<Scr_CharacterSelectionManager> instance_;
    static const bool resetRegistered_;
};
