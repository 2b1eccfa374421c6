#include "frontend/luzflorelectrica.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/noise.h"

void luzflorelectrica::start() {
    luz = getComponent<engine::Light>();
    // A base left at its default follows the light as the scene set it up.
    if (engine::Light* l = luz.get();
        l && baseIntensity == kBaseIntensityPorDefecto && l->intensity != kBaseIntensityPorDefecto)
        baseIntensity = l->intensity;
    randomOffset = engine::Random::range(0.0f, 100.0f);
}

void luzflorelectrica::update() {
    engine::Light* l = luz.get();
    if (!l) return;
    const float n = engine::perlinNoise(randomOffset, engine::Time::time() * speed);
    l->intensity = baseIntensity + (n - 0.5f) * 2.0f * flickerAmount;
}
