/*
 * Maps a playable character's JSON keys to its members through one table, built on the first call
 * and reused afterwards.
 */
#include "data/Scrb_PlayerStats.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_PlayerStats>& Scrb_PlayerStats::fieldTable() {
    // jumpHeight, speed and gravity carry no range, so the table sets no limit on their sign or
    // size. Health and the footstep intervals do have limits, the intervals from 0 to 60 seconds.
    static const auto table =
        engine::FieldTable<Scrb_PlayerStats>()
            .field("playerClass", &Scrb_PlayerStats::playerClass, PlayerClass::Plant, PlayerClass::Zombie)
            .field("playerType", &Scrb_PlayerStats::playerType, PlayerType::Land, PlayerType::SemiLand)
            .field("jumpHeight", &Scrb_PlayerStats::jumpHeight)
            .field("speed", &Scrb_PlayerStats::speed)
            .field("gravity", &Scrb_PlayerStats::gravity)
            .field("maxHealthPlayer", &Scrb_PlayerStats::maxHealthPlayer, 0, 1000000)
            .field("walkSoundMinInterval", &Scrb_PlayerStats::walkSoundMinInterval, 0.0f, 60.0f)
            .field("walkSoundMaxInterval", &Scrb_PlayerStats::walkSoundMaxInterval, 0.0f, 60.0f)
            .field("jumpSounds", &Scrb_PlayerStats::jumpSounds)
            .field("walkSounds", &Scrb_PlayerStats::walkSounds);
    return table;
}
