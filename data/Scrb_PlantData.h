#pragma once
// Definition asset of a kind of planted defender: what pots and sowing create, the numbers of each plant
// behaviour and its sounds. The sticker-pack shop grants a kind through its reward face.
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/IStickerPackReward.h"
#include "data/NPC_Class.h"
#include "data/PlantType.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

struct Scrb_PlantData : IStickerPackReward {
    using TemplateRef = engine::Ref<engine::GameObject>;
    using ClipList = std::vector<engine::AudioClipPtr>;

    static constexpr std::string_view kAssetKind = "plants";

    // Key of the plant inventory and the reward id.
    int plantId = 0;
    std::string plantName;
    engine::SpriteHandle icon;
    engine::SpriteHandle dropImage;
    std::string description;
    TemplateRef plantPrefab;
    PlantType plantType = PlantType::Attacker;
    int health = 100;
    // The plant's team as other actors see it.
    NPC_Class plantClass = NPC_Class::Plant;

    // Attacker and AutoAttacker.
    float attackRange = 10;
    float fireRate = 1.5f;
    int damage = 10;
    // Also what the aim leads by.
    float bulletSpeed = 20;
    TemplateRef bulletPrefab;
    ClipList attackSounds;
    int burstCount = 5;
    float burstFireRate = 0.1f;
    float burstCooldown = 2;

    float healRange = 5;
    int healAmount = 10;
    float healInterval = 2;

    float meleeRange = 2;
    float meleeCooldown = 1;
    int meleeDamage = 20;

    // Bomb: trigger and blast radius.
    float explosionRange = 4;
    int explosionDamage = 50;
    TemplateRef explosionVFXPrefab;
    ClipList explosionSounds;
    float explosionToSleepDelay = 1;

    float freezeRange = 5;
    float freezeDuration = 3;
    float freezeCooldown = 5;
    TemplateRef freezeVFXPrefab;
    ClipList freezeSounds;

    float mineRange = 2;
    int mineDamage = 80;
    TemplateRef mineVFXPrefab;
    // A mine going off plays one of each.
    ClipList mineSounds;
    ClipList explodeSounds;

    ClipList plantSpawnSounds;
    ClipList plantDeathSounds;
    float plantSoundVolume = 1;

    // Null for an empty list, else a uniformly random element.
    static engine::AudioClipPtr GetRandomClip(const ClipList& clips);
    // One random clip of the list, once, at that point and the plant volume.
    void PlayRandomClip(const ClipList& clips, const glm::vec3& position) const;

    int RewardId() const override { return plantId; }
    std::string RewardName() const override { return plantName; }
    engine::SpriteHandle RewardIcon() const override { return icon; }
    engine::SpriteHandle RewardDropImage() const override { return dropImage ? dropImage : icon; }

    static const engine::FieldTable<Scrb_PlantData>& fieldTable();
};
