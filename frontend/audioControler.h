#pragma once
// The character scene's sound cues, played by number: 0 character changed, 1 group selected, 2 scene
// start.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}

class audioControler : public engine::Component {
public:
    HUERTO_COMPONENT(audioControler)

    std::vector<engine::Ref<engine::AudioSource>> audioSources;

    // An index outside the list, or a cue without a source, is reported and skipped.
    void audioCall(int i);
    void StopAllAudio();

    void onDestroy() override { StopAllAudio(); }
};
