#pragma once
// Definition asset of the auto-revive item a sticker pack can grant.
#include <string>
#include <string_view>

#include "data/IStickerPackReward.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

struct Scrb_AutorevivirData : IStickerPackReward {
    static constexpr std::string_view kAssetKind = "autorevivir";

    int rewardId = 0;
    std::string rewardName = "Auto-revivir";
    engine::SpriteHandle rewardIcon;
    engine::SpriteHandle rewardDropImage;

    int RewardId() const override { return rewardId; }
    std::string RewardName() const override { return rewardName; }
    engine::SpriteHandle RewardIcon() const override { return rewardIcon; }
    // Unlike plants and characters, no fallback to the icon: the card shows what the asset names.
    engine::SpriteHandle RewardDropImage() const override { return rewardDropImage; }

    static const engine::FieldTable<Scrb_AutorevivirData>& fieldTable();
};
