#pragma once
// A post-processing volume: the profile it applies and how strongly. Switched through the component's
// enabled flag (the quality menu turns effects off that way).
#include <string>

#include "engine/core/component.h"

namespace engine {

class PostProcessVolume : public Component {
public:
    HUERTO_COMPONENT(PostProcessVolume)

    std::string profile;
    bool isGlobal = true;
    float weight = 1.0f;  // 0..1
    float priority = 0.0f;
};

}  // namespace engine
