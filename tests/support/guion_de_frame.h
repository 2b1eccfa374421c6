#pragma once
// Runs what a test queued for the next frame inside that frame's update, before the game's components,
// as a button press or a key would arrive.
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace testing_support {

class GuionDeFrame : public engine::Component {
public:
    HUERTO_COMPONENT(GuionDeFrame)
    int executionOrder() const override { return -1000; }
    std::vector<std::function<void()>> pendientes;
    void update() override {
        auto ahora = std::move(pendientes);
        pendientes.clear();
        for (auto& f : ahora) f();
    }
};

}  // namespace testing_support
