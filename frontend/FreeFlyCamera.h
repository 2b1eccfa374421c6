#pragma once
// A free-flying camera for looking around a scene: right mouse button to look, WASD / arrows to move,
// E and Z up and down, the wheel to push forward, Shift to go faster.
#include "engine/core/component.h"

class FreeFlyCamera : public engine::Component {
public:
    HUERTO_COMPONENT(FreeFlyCamera)

    float moveSpeed = 20;  // units per second
    float fastMultiplier = 3;
    float scrollSpeed = 5;
    float mouseSensitivity = 2;
    float _yaw = 0, _pitch = 0;  // degrees
    bool _looking = false;

    void start() override;
    void update() override;
};
