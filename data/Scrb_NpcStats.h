#pragma once
// Definition asset of a kind of basic NPC: its attack kind and the numbers of bites, explosions,
// charges and the speed aura. The spawner gives every NPC its own copy, scaled for the difficulty.
#include <string_view>

#include "data/NPC_Weapon.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

struct Scrb_NpcStats {
    static constexpr std::string_view kAssetKind = "npcs";

    NPC_Weapon npcWeapon = NPC_Weapon::weapon;
    // Health at start and the cap of a heal.
    int maxHealth = 0;
    // An NPC whose kind has no icon never leads a group indicator.
    engine::SpriteHandle indicatorIcon;
    int damage = 0;
    // Pause after each bite (s).
    float fireRate = 0;

    float explosionRadius = 3;
    int explosionDamage = 50;
    // From the trigger to the blast (s).
    float explosionDelay = 0.5f;
    engine::Ref<engine::GameObject> explosionVFXPrefab;
    engine::AudioClipPtr explosionSound;

    int chargeDamage = 30;
    float chargeSpeed = 12;
    // A charger starts charging within this distance, and stops approaching at it.
    float chargeRange = 6;
    // The charge itself raises these to at least 0.15 s and 0.3 s.
    float chargeDuration = 0.6f;
    float chargeRecoveryTime = 0.5f;

    bool hasSpeedAura = false;
    float auraRadius = 6;
    float auraInterval = 8;
    float auraSpeedMultiplier = 1.5f;
    float auraBuffDuration = 4;

    static const engine::FieldTable<Scrb_NpcStats>& fieldTable();
};
