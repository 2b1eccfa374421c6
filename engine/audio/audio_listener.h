#pragma once
// The ears of the scene, and the global pause and volume every source answers to.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
public:
    HUERTO_COMPONENT(AudioListener)

    // While paused, sources hold still unless they ignore the listener's pause.
    static bool pause() { return paused_; }
    static void setPause(bool paused) { paused_ = paused; }
    // Master volume, clamped to [0, 1].
    static float volume() { return volume_; }
    static void setVolume(float volume);

private:
    static bool paused_;
    static float volume_;
};

}  // namespace engine
