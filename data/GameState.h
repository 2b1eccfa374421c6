#pragma once
// Match-wide flags written by the pause menu and the defeat screen and read by the weapons.

class GameState {
public:
    static inline bool isPaused = false;
    static inline bool pantallaDerrota = false;
};
