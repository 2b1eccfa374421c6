#pragma once
// A trigger volume that sends the player back to where the player stood when the scene started.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

class Scr_KillZone : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_KillZone)

    glm::vec3 initialPlayerPosition{0.0f};

    void start() override;
    void onTriggerStay(engine::Collider& other) override;

private:
    bool posicionGuardada_ = false;
};
