#pragma once
// Where the pots' class-wide panel flag lives: low enough for the weapons to read it, while the pots
// (Scr_PotInteraction::panelIsOpen names the same flag) write it.

class EstadoDeMacetas {
public:
    EstadoDeMacetas() = delete;

    // True while some pot's panel is open and for one frame after it closes.
    static bool panelIsOpen;
};
