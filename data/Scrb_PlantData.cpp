/*
 * Provides the random choice and playback of a plant's sounds, and the table that maps the plant
 * asset's JSON keys to its members. PlayRandomClip relies on GetRandomClip for the draw and adds
 * the plant's own volume. The clip lists it is given are normally members filled through the
 * table, but either method accepts any list.
 */
#include "data/Scrb_PlantData.h"

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/io/asset_codecs.h"

// Uses nothing of the plant itself, so it is static and can be called without an asset at hand.
// Each call draws anew, and the same clip may come up twice in a row.
engine::AudioClipPtr Scrb_PlantData::GetRandomClip(const ClipList& clips) {
    // Must come before the draw: an empty list has no valid index, not even 0.
    if (clips.empty()) return nullptr;
    // The upper bound passed is the size itself, so this relies on the integer range leaving it
    // out: three clips give index 0, 1 or 2.
    return clips[static_cast<size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
}

// Does nothing for an empty list, so callers need not check whether a plant has sounds of that
// kind.
void Scrb_PlantData::PlayRandomClip(const ClipList& clips, const glm::vec3& position) const {
    // Draws once and keeps the result, since a second draw could give another clip. The test also
    // covers a null element inside the list: with one null among two clips, about half the calls
    // stay silent.
    if (engine::AudioClipPtr clip = GetRandomClip(clips))
        engine::AudioSource::playClipAtPoint(clip, position, plantSoundVolume);
}

const engine::FieldTable<Scrb_PlantData>& Scrb_PlantData::fieldTable() {
    using P = Scrb_PlantData;
    // Shared ceiling for whole-number amounts such as health, damage and burstCount; their floor
    // is 0.
    constexpr int kAmount = 1000000;
    // Leaves times, distances and speeds without a practical ceiling. It is also the limit of
    // plantSoundVolume, so a volume above 1 is within range.
    constexpr float kAny = std::numeric_limits<float>::max();
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The plantType and plantClass ranges name their end enumerators, so a value
    // added past Mine or Neutro needs its bound moved. A member added to the struct is not tied to
    // a JSON key until it gets a line here.
    static const auto table = engine::FieldTable<P>()
                                  .field("plantId", &P::plantId)
                                  .field("plantName", &P::plantName)
                                  .field("icon", &P::icon)
                                  .field("dropImage", &P::dropImage)
                                  .field("description", &P::description)
                                  .field("plantPrefab", &P::plantPrefab)
                                  .field("plantType", &P::plantType, PlantType::Attacker, PlantType::Mine)
                                  .field("health", &P::health, 0, kAmount)
                                  .field("plantClass", &P::plantClass, NPC_Class::Plant, NPC_Class::Neutro)
                                  .field("attackRange", &P::attackRange, 0.0f, kAny)
                                  .field("fireRate", &P::fireRate, 0.0f, kAny)
                                  .field("damage", &P::damage, 0, kAmount)
                                  .field("bulletSpeed", &P::bulletSpeed, 0.0f, kAny)
                                  .field("bulletPrefab", &P::bulletPrefab)
                                  .field("attackSounds", &P::attackSounds)
                                  .field("burstCount", &P::burstCount, 0, kAmount)
                                  .field("burstFireRate", &P::burstFireRate, 0.0f, kAny)
                                  .field("burstCooldown", &P::burstCooldown, 0.0f, kAny)
                                  .field("healRange", &P::healRange, 0.0f, kAny)
                                  .field("healAmount", &P::healAmount, 0, kAmount)
                                  .field("healInterval", &P::healInterval, 0.0f, kAny)
                                  .field("meleeRange", &P::meleeRange, 0.0f, kAny)
                                  .field("meleeCooldown", &P::meleeCooldown, 0.0f, kAny)
                                  .field("meleeDamage", &P::meleeDamage, 0, kAmount)
                                  .field("explosionRange", &P::explosionRange, 0.0f, kAny)
                                  .field("explosionDamage", &P::explosionDamage, 0, kAmount)
                                  .field("explosionVFXPrefab", &P::explosionVFXPrefab)
                                  .field("explosionSounds", &P::explosionSounds)
                                  .field("explosionToSleepDelay", &P::explosionToSleepDelay, 0.0f, kAny)
                                  .field("freezeRange", &P::freezeRange, 0.0f, kAny)
                                  .field("freezeDuration", &P::freezeDuration, 0.0f, kAny)
                                  .field("freezeCooldown", &P::freezeCooldown, 0.0f, kAny)
                                  .field("freezeVFXPrefab", &P::freezeVFXPrefab)
                                  .field("freezeSounds", &P::freezeSounds)
                                  .field("mineRange", &P::mineRange, 0.0f, kAny)
                                  .field("mineDamage", &P::mineDamage, 0, kAmount)
                                  .field("mineVFXPrefab", &P::mineVFXPrefab)
                                  .field("mineSounds", &P::mineSounds)
                                  .field("explodeSounds", &P::explodeSounds)
                                  .field("plantSpawnSounds", &P::plantSpawnSounds)
                                  .field("plantDeathSounds", &P::plantDeathSounds)
                                  .field("plantSoundVolume", &P::plantSoundVolume, 0.0f, kAny);
    return table;
}
