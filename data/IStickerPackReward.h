#pragma once
// Anything the sticker-pack shop can grant: an id to store it by, and what the pack reveal shows.
#include <string>

#include "engine/ui/ui_assets.h"

class IStickerPackReward {
public:
    virtual ~IStickerPackReward() = default;
    virtual int RewardId() const = 0;
    virtual std::string RewardName() const = 0;
    virtual engine::SpriteHandle RewardIcon() const = 0;
    virtual engine::SpriteHandle RewardDropImage() const = 0;
};
