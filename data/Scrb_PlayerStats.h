#pragma once
// A playable character's definition: side, movement values, health and the jump and footstep sounds.
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/json_util.h"

// Informational: the side used in play is the player component's own.
enum class PlayerClass : int { Plant = 0, Zombie = 1 };
enum class PlayerType : int { Land = 0, SemiLand = 1 };

struct Scrb_PlayerStats {
    using ClipRef = engine::AudioClipPtr;
    using ClipList = std::vector<ClipRef>;

    PlayerClass playerClass = PlayerClass::Plant;
    PlayerType playerType = PlayerType::Land;
    float jumpHeight = 0;
    float speed = 0;
    float gravity = 0;
    int maxHealthPlayer = 0;
    ClipList jumpSounds;
    ClipList walkSounds;
    // Seconds between footsteps, drawn uniformly between the two.
    float walkSoundMinInterval = 0.15f;
    float walkSoundMaxInterval = 0.15f;

    static constexpr std::string_view kAssetKind = "players";
    // The JSON form of the asset; clips by name.
    static const engine::FieldTable<Scrb_PlayerStats>& fieldTable();
};
