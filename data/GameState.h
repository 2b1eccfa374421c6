#pragma once
// Match-wide flags written by the pause menu and the defeat screen and read by the weapons.
#include "engine/core/static_reset.h"

class GameState {
public:
    static inline bool isPaused = false;
    static inline bool pantallaDerrota = false;

private:
    // In the header: a source file of its own would hold nothing the linker is asked for, and its reset
    // would never be registered.
    static inline const bool resetRegistered_ = engine::StaticReset::add([] {
        isPaused = false;
        pantallaDerrota = false;
    });
};
