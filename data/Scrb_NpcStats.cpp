/*
 * Describes the JSON form of an NPC kind as a table of key, member and, for numbers and the attack
 * kind, an allowed range. The table is built once, on the first call, and handed out by constant
 * reference. The same two limits serve all the numeric fields, so they say what is a possible
 * value rather than what is a sensible one for play.
 */
#include "data/Scrb_NpcStats.h"

#include <limits>

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_NpcStats>& Scrb_NpcStats::fieldTable() {
    using S = Scrb_NpcStats;
    // Amounts, times and distances are never negative; the behaviours set their own lower limits.
    constexpr int kAmount = 1000000;
    // The largest finite float, so a range ending here in effect sets only the lower limit of 0.
    // An auraSpeedMultiplier of 0.5, for instance, is within range although it slows instead of
    // speeding up.
    constexpr float kAny = std::numeric_limits<float>::max();
    // The attack kind is bounded by two enumerators, so a new one placed after charge needs the
    // upper bound moved to it.
    static const auto table = engine::FieldTable<S>()
                                  .field("npcWeapon", &S::npcWeapon, NPC_Weapon::weapon, NPC_Weapon::charge)
                                  .field("maxHealth", &S::maxHealth, 0, kAmount)
                                  .field("indicatorIcon", &S::indicatorIcon)
                                  .field("damage", &S::damage, 0, kAmount)
                                  .field("fireRate", &S::fireRate, 0.0f, kAny)
                                  .field("explosionRadius", &S::explosionRadius, 0.0f, kAny)
                                  .field("explosionDamage", &S::explosionDamage, 0, kAmount)
                                  .field("explosionDelay", &S::explosionDelay, 0.0f, kAny)
                                  .field("explosionVFXPrefab", &S::explosionVFXPrefab)
                                  .field("explosionSound", &S::explosionSound)
                                  .field("chargeDamage", &S::chargeDamage, 0, kAmount)
                                  .field("chargeSpeed", &S::chargeSpeed, 0.0f, kAny)
                                  .field("chargeRange", &S::chargeRange, 0.0f, kAny)
                                  .field("chargeDuration", &S::chargeDuration, 0.0f, kAny)
                                  .field("chargeRecoveryTime", &S::chargeRecoveryTime, 0.0f, kAny)
                                  .field("hasSpeedAura", &S::hasSpeedAura)
                                  .field("auraRadius", &S::auraRadius, 0.0f, kAny)
                                  .field("auraInterval", &S::auraInterval, 0.0f, kAny)
                                  .field("auraSpeedMultiplier", &S::auraSpeedMultiplier, 0.0f, kAny)
                                  .field("auraBuffDuration", &S::auraBuffDuration, 0.0f, kAny);
    return table;
}
