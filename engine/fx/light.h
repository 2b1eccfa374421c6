#pragma once
// A light the game switches and dims; a renderer reads it. Enabled through the component's enabled flag.
#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    HUERTO_COMPONENT(Light)

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights, metres
    float spotAngle = 30.0f;  // degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
