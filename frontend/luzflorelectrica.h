#pragma once
// Makes a light flicker like a faulty lamp, around its own intensity unless told another.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/fx/light.h"

class luzflorelectrica : public engine::Component {
public:
    HUERTO_COMPONENT(luzflorelectrica)

    static constexpr float kBaseIntensityPorDefecto = 2;
    float baseIntensity = kBaseIntensityPorDefecto;
    float flickerAmount = 0.8f;
    float speed = 15;
    float randomOffset = 0;
    engine::Ref<engine::Light> luz;

    void start() override;
    void update() override;
};
