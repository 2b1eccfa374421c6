#pragma once
// Definition asset of a sticker pack: what it costs, what it can give and how many draws a purchase makes.
#include <string>
#include <string_view>
#include <vector>

#include "data/Scrb_AutorevivirData.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "data/Scrb_PlantData.h"
#include "engine/io/definition_assets.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

struct Scrb_StickerPackData {
    static constexpr std::string_view kAssetKind = "packs";

    int packId = 0;
    std::string packName;
    engine::SpriteHandle icon;
    std::string description;
    // Coins; the wallet refuses a cost of 0 or less, so such a pack cannot be bought.
    int cost = 0;
    // Drawn with replacement.
    std::vector<engine::DefinitionRef<Scrb_PlantData>> possiblePlants;
    // Drawn without replacement, and only those still locked.
    std::vector<engine::DefinitionRef<Scrb_CharacterSpawnData>> possibleCharacterVariants;
    // Drawn with replacement.
    std::vector<engine::DefinitionRef<Scrb_AutorevivirData>> possibleAutorevivir;
    // Draws per purchase; a pack with none is refused before any coin is spent.
    int totalItems = 10;

    static const engine::FieldTable<Scrb_StickerPackData>& fieldTable();
};
