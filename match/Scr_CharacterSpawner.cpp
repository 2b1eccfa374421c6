/*
 * Settles on a character first, then replaces the old object, and finally hands the new one to
 * whichever of the HUD and loading screen exist.
 */
#include "match/Scr_CharacterSpawner.h"

#include "combat/Scr_PlayerUI.h"
#include "data/IPantallaDeCarga.h"
#include "data/Scr_CharacterInventory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "match/Scr_CharacterSelectionManager.h"

void Scr_CharacterSpawner::SpawnSelectedCharacter() {
    const Scr_CharacterSelectionManager* holder = Scr_CharacterSelectionManager::Instance();
    engine::DefinitionRef<Scrb_CharacterSpawnData> elegido = holder ? holder->SelectedCharacter() : nullptr;
    if (elegido && !Scr_CharacterInventory::IsUnlocked(elegido.get())) {
        engine::Log::warning("[CharacterSpawner] La variante seleccionada '" + elegido->characterName +
                             "' no está desbloqueada. Usando fallback.");
        elegido = nullptr;
    }
    if (!elegido) elegido = fallbackCharacter;
    // Leaving here keeps the previous character in play, since it is destroyed only once a
    // replacement is certain to have a prefab.
    if (!elegido || !elegido->prefab) return;

    if (replacePrevious)
        if (engine::GameObject* anterior = currentCharacter.get()) engine::destroy(*anterior);
    const engine::Transform& punto = characterSpawnPoint ? *characterSpawnPoint : transform();
    engine::GameObject& jugador = engine::instantiate(*elegido->prefab, punto.position(), punto.rotation());
    // Remembered so that the next call can remove this character when replacePrevious is set.
    currentCharacter = &jugador;

    if (Scr_PlayerUI* hud = Scr_PlayerUI::Instance()) {
        hud->SetPlayer(jugador);
        hud->SetCharacterIcon(elegido->icon);
    }
    if (IPantallaDeCarga* pantalla = IPantallaDeCarga::Activa()) pantalla->SetPlayer(&jugador);
}
