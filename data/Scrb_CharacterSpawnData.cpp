/*
 * Pairs the JSON keys of a character asset with the members they fill, in one table built on first
 * use and shared by all callers.
 */
#include "data/Scrb_CharacterSpawnData.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_CharacterSpawnData>& Scrb_CharacterSpawnData::fieldTable() {
    using C = Scrb_CharacterSpawnData;
    // The keys are strings separate from the member names, so renaming a member leaves existing
    // assets readable, while changing a key does not.
    static const auto table = engine::FieldTable<C>()
                                  .field("variantId", &C::variantId)
                                  .field("characterName", &C::characterName)
                                  .field("className", &C::className)
                                  .field("description", &C::description)
                                  .field("icon", &C::icon)
                                  .field("classIcon", &C::classIcon)
                                  .field("dropImage", &C::dropImage)
                                  .field("unlockedByDefault", &C::unlockedByDefault)
                                  .field("prefab", &C::prefab)
                                  .field("soloVistaPrefab", &C::soloVistaPrefab);
    return table;
}
