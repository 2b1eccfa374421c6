#pragma once
// Sits on an effect: when the effect is created under a quality without dynamic lights or particles, it
// switches its listed lights and particle systems off. It never switches them back on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

class Scr_VFXQualityFilter : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_VFXQualityFilter)

    std::vector<engine::Ref<engine::Light>> lucesAFiltrar;
    std::vector<engine::Ref<engine::ParticleSystem>> particulasAFiltrar;

    void awake() override;
};
