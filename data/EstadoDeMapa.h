#pragma once
// Where the chosen map's scene name lives, low enough for the main menu to read it
// (Scr_MapSelectorManager::MapaSeleccionado names the same string).
#include <string>

class EstadoDeMapa {
public:
    EstadoDeMapa() = delete;

    // Empty at program start; set whenever a map carousel starts or changes; never saved.
    static std::string MapaSeleccionado;
};
