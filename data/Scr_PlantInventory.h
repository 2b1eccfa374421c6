#pragma once
// How many plants of each kind the player owns, kept in "plants_owned.dat": the shop adds to it and the pots
// spend one plant per planting. Loaded at the first operation of a run and rewritten whole after each change.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"

class Scr_PlantInventory {
public:
    static constexpr std::string_view FileName = "plants_owned.dat";
    static constexpr std::int32_t ObfuscationKey = 0x6D2B79F5;

    // Raised with the plant id and its new count, right after the file was written.
    static inline engine::Event<int, int> OnPlantQuantityChanged;

    // 0 for a plant without an entry.
    static int GetQuantity(int plantId);
    // False for a plant without an entry, even for an amount of 0.
    static bool HasEnough(int plantId, int amount);
    // Nothing for 0 or less; the count stops at the largest whole amount.
    static void AddPlant(int plantId, int amount);
    // Refused, with nothing changed, for 0 or less, a plant without an entry or a count short of it. A plant
    // spent down to 0 keeps its entry.
    static bool SpendPlant(int plantId, int amount);

    // (plant id, count) in the order the ids were first added, as the file lists them.
    static const std::vector<std::pair<int, int>>& Quantities();

    // Whether the last change reached the file; a change whose save failed stays in memory only.
    static bool UltimoCambioGuardado();

private:
    static void EnsureLoaded();
    static void Save();
    static void Cambiar(std::size_t index, int count);
    static std::int32_t Obfuscate(std::int32_t v) { return v ^ ObfuscationKey; }
    static std::int32_t Deobfuscate(std::int32_t v) { return v ^ ObfuscationKey; }
    static std::int32_t ComputeChecksum(std::int32_t id, std::int32_t obfuscatedValue);
};
