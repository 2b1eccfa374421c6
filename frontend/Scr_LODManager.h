#pragma once
// Sets the engine's level-of-detail bias, maximum level and cross-fade once for the whole run: the first
// instance survives scene loads, later ones remove themselves.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Scr_LODManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_LODManager)

    float lodBias = 1.2f;     // [0.1, 3]: above 1 keeps detailed models further away
    int maximumLODLevel = 0;  // [0, 3]: the most detailed levels never used
    bool crossFadeHabilitado = true;
    static constexpr float CrossFadeDuration = 0.5f;  // seconds

    static Scr_LODManager* Instance();

    void awake() override;

    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);

private:
    static engine::Ref<Scr_LODManager> instance_;
    static const bool resetRegistered_;
};
