#pragma once
// Places the chosen character in the match when the scene starts: the holder's selection if it is
// unlocked, else the fallback; then binds the new player to the HUD and to the loading screen.
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/definition_assets.h"

class Scr_CharacterSpawner : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_CharacterSpawner)

    // Where the character appears; the spawner's own place when unset.
    engine::Ref<engine::Transform> characterSpawnPoint;
    bool replacePrevious = true;
    // Spawned without a selection or with a locked one; it is not checked for being unlocked.
    engine::DefinitionRef<Scrb_CharacterSpawnData> fallbackCharacter;
    engine::Ref<engine::GameObject> currentCharacter;

    void SpawnSelectedCharacter();

    void start() override { SpawnSelectedCharacter(); }
};
