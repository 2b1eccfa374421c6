#pragma once
// Clips by name, so definition assets can name their sounds; cleared between runs.
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioLibrary {
public:
    // Registers (or replaces) the clip under its name; returns it.
    static AudioClipPtr add(AudioClipPtr clip);
    static AudioClipPtr add(std::string name, float lengthSeconds) {
        return add(AudioClip::create(std::move(name), lengthSeconds));
    }
    static AudioClipPtr find(std::string_view name);  // null when unknown
};

}  // namespace engine
