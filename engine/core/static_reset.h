#pragma once
// Class-wide state registers a reset here so each test and each run of the game starts clean.
#include <functional>

namespace engine {

class StaticReset {
public:
    // Returns true so it can initialise a static: `static const bool r = StaticReset::add(...)`.
    static bool add(std::function<void()> reset);
    static void resetAll();
};

}  // namespace engine
