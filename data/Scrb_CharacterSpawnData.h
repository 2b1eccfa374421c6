#pragma once
// Definition asset of a playable character variant: what the selection screens show, the template the
// match spawns, and its face as a sticker-pack reward. The character inventory decides by it whether the
// variant is playable.
#include <string>
#include <string_view>

#include "data/IStickerPackReward.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

struct Scrb_CharacterSpawnData : IStickerPackReward {
    using TemplateRef = engine::Ref<engine::GameObject>;

    static constexpr std::string_view kAssetKind = "characters";

    // The id the inventory stores once unlocked, and the reward id.
    int variantId = 0;
    std::string characterName;
    // The viewer picks the ability icons by it ("Control de plagas", "Soporte", "Sniper").
    std::string className;
    std::string description;
    engine::SpriteHandle icon;
    engine::SpriteHandle classIcon;
    // The shop's reveal card; optional.
    engine::SpriteHandle dropImage;
    bool unlockedByDefault = false;
    // The playable character the match instantiates.
    TemplateRef prefab;
    // A display-only model for the selection viewer.
    TemplateRef soloVistaPrefab;

    int RewardId() const override { return variantId; }
    std::string RewardName() const override { return characterName; }
    engine::SpriteHandle RewardIcon() const override { return icon; }
    engine::SpriteHandle RewardDropImage() const override { return dropImage ? dropImage : icon; }

    static const engine::FieldTable<Scrb_CharacterSpawnData>& fieldTable();
};
