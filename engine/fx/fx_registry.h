#pragma once
// The enabled lights, particle systems and trails, so that a renderer walks them without a scene-wide
// search. Each component adds itself when enabled and leaves when disabled.
#include "engine/core/enabled_list.h"
#include "engine/core/engine_service.h"

namespace engine {

class Light;
class ParticleSystem;
class TrailRenderer;

class FxRegistry : public EngineService {
public:
    EnabledList<Light> lights;
    EnabledList<ParticleSystem> particles;
    EnabledList<TrailRenderer> trails;

    // The first enabled directional light, or null.
    const Light* directional() const;
};

}  // namespace engine
