#pragma once
// Where the loading screen's class-wide flags live, low enough for the pause menu to read and write them
// (Scr_LoadingScreen names the same flags).

class EstadoDeCarga {
public:
    EstadoDeCarga() = delete;

    // True while a loading screen is up; the pause menu ignores Escape then.
    static bool pantallaDeCargaActiva;
    // One-shot: the next loading screen removes itself at creation without locking the player.
    static bool saltarPantallaDeCarga;
};
