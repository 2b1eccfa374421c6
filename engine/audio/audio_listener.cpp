/*
 * Keeps one pause flag and one volume for all sources, restored through StaticReset.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/core/static_reset.h"

namespace engine {

bool AudioListener::paused_ = false;
float AudioListener::volume_ = 1.0f;

namespace {
const bool kReset = StaticReset::add([] {
    AudioListener::setPause(false);
    AudioListener::setVolume(1.0f);
});
}  // namespace

void AudioListener::setVolume(float volume) {
    // NaN fails the self-comparison and becomes 0; clamp would let it through.
    volume_ = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace engine
