/*
 * Resolves clip names through one shared map, falling back to definition assets. Both public
 * lookups use the same helper and differ only in whether a missing asset is warned about; clips
 * enter the map through add alone.
 */
#include "engine/audio/audio_library.h"

#include <map>
#include <string>

#include "engine/core/static_reset.h"
#include "engine/io/definition_assets.h"

namespace engine {
namespace {

std::map<std::string, AudioClipPtr, std::less<>>& clips() {
    static std::map<std::string, AudioClipPtr, std::less<>> c;
    return c;
}
const bool registered = StaticReset::add([] { clips().clear(); });

AudioClipPtr lookup(std::string_view name, bool warnMissing) {
    if (auto it = clips().find(name); it != clips().end()) return it->second;
    const DefinitionRef<AudioClipAsset> asset = warnMissing ? DefinitionAssets::load<AudioClipAsset>(name)
                                                            : DefinitionAssets::find<AudioClipAsset>(name);
    // Registering the clip makes the next lookup hit the map; a miss is not stored, so it asks
    // DefinitionAssets again.
    return asset ? AudioLibrary::add(std::string(name), asset->length) : nullptr;
}

}  // namespace

const FieldTable<AudioClipAsset>& AudioClipAsset::fieldTable() {
    static const auto table =
        FieldTable<AudioClipAsset>().field("length", &AudioClipAsset::length, 0.0f, 3600.0f);
    return table;
}

AudioClipPtr AudioLibrary::add(AudioClipPtr clip) {
    // Null passes through unregistered; holders of a replaced clip keep the old one.
    if (clip) clips()[clip->name] = clip;
    return clip;
}

AudioClipPtr AudioLibrary::find(std::string_view name) { return lookup(name, false); }

AudioClipPtr AudioLibrary::clip(std::string_view name) { return lookup(name, true); }

}  // namespace engine
