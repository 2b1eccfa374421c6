#pragma once
// Clips by name, so definition assets and scenes can name their sounds; cleared between runs. A clip the
// game ships is a definition asset of its own, <assets>/sounds/<clip name>.json, read on first use.
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/io/json_util.h"

namespace engine {

// What the game knows of one sound file.
struct AudioClipAsset {
    static constexpr std::string_view kAssetKind = "sounds";
    static const FieldTable<AudioClipAsset>& fieldTable();

    float length = 0.0f;  // seconds, 0 to one hour
};

class AudioLibrary {
public:
    // Registers (or replaces) the clip under its name; returns it.
    static AudioClipPtr add(AudioClipPtr clip);
    static AudioClipPtr add(std::string name, float lengthSeconds) {
        return add(AudioClip::create(std::move(name), lengthSeconds));
    }
    // The registered clip, else the one its definition asset describes (registered from then on); null
    // when neither exists.
    static AudioClipPtr find(std::string_view name);
    // As find, with a warning naming the missing asset: for the clips scenes name in code.
    static AudioClipPtr clip(std::string_view name);
};

}  // namespace engine
