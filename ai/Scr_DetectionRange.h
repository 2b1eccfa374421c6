#pragma once
// The trigger around a pot: tells the pot when a collider tagged "Player" enters or leaves its range.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
}

class Scr_PotInteraction;

class Scr_DetectionRange : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_DetectionRange)

    // Found among the parents at start.
    engine::Ref<Scr_PotInteraction> potInteraction;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};
