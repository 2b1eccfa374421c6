#pragma once
// A plain character-selection screen: one button per character, locked ones shown as "???"; pressing an
// unlocked one chooses it and starts the match at once.
#include <string>
#include <vector>

#include "data/Scrb_CharacterSpawnData.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/io/definition_assets.h"

namespace engine {
class AudioSource;
}

class Scr_CharacterSelectPanel : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_CharacterSelectPanel)
    using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

    static constexpr const char* kNombreBloqueado = "???";

    std::vector<CharacterRef> availableCharacters;
    // Its buttons and those of its active children, in hierarchy order, are the character buttons.
    engine::Ref<engine::Transform> selectionBackground;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr selectSound;
    float selectSoundVolume = 1;
    std::string gameplaySceneName = "Gameplay";
    bool waitForSoundBeforeLoad = true;

    void start() override;

    // The press of a character's button. This screen loads its own scene, not the carousel's map.
    void SelectCharacter(const CharacterRef& v);
    engine::Routine LoadSceneAfterDelay(float seconds);

    bool CargaPendiente() const { return cargaPendiente_; }

private:
    bool cargaPendiente_ = false;
};
