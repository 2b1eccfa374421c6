#pragma once
// Which character variants the player has unlocked, kept in "characters_unlocked.dat": the shop unlocks
// them, the selection screens and the spawner ask. Loaded at the first operation of a run and rewritten
// whole after each unlock.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

struct Scrb_CharacterSpawnData;

class Scr_CharacterInventory {
public:
    static constexpr std::string_view FileName = "characters_unlocked.dat";
    static constexpr std::int32_t ObfuscationKey = 0x1F4E8AC3;

    // Raised with the newly unlocked id, right after the file was written.
    static inline engine::Event<int> OnCharacterUnlocked;

    // False for no character; true for one unlocked by default, without reading the file.
    static bool IsUnlocked(const Scrb_CharacterSpawnData* character);
    static bool IsUnlocked(int variantId);
    // False, with nothing written or raised, for an id already unlocked.
    static bool Unlock(int variantId);
    // Takes back an unlock whose purchase could not be saved: out of memory, and out of the file when the
    // disk lets it. Raises nothing; nothing for an id not unlocked.
    static void Relock(int variantId);

    // The unlocked ids in the order they were unlocked, as the file lists them.
    static const std::vector<int>& UnlockedIds();

    // Whether the last change reached the file; a change whose save failed stays in memory only.
    static bool UltimoCambioGuardado();

private:
    static void EnsureLoaded();
    static void Save();
    static std::int32_t ComputeChecksum(std::int32_t id);
};
