#pragma once
// A ribbon left behind a moving object (tracers, dashes); the game turns its emission on and off.
#include "engine/core/component.h"

namespace engine {

class TrailRenderer : public Component {
public:
    HUERTO_COMPONENT(TrailRenderer)

    bool emitting = true;
    float time = 5.0f;  // seconds a point of the ribbon lives
    float widthMultiplier = 1.0f;

    // Drops the ribbon drawn so far.
    void clear() { ++clears_; }
    int clearCount() const { return clears_; }

    void onEnable() override;
    void onDisable() override;

private:
    int clears_ = 0;
};

}  // namespace engine
