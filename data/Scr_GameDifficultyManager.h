#pragma once
// The difficulty and wave limit a match starts with, chosen in the menus and kept in the preferences.
#include <string>

#include "data/WaveTypes.h"

class Scr_GameDifficultyManager {
public:
    using Dificultad = ::Dificultad;
    using LimiteOleadas = ::LimiteOleadas;
    using DificultadConfig = ::DificultadConfig;

    static inline const std::string PlayerPrefsKey = "DifficultySelected";
    static inline const std::string PlayerPrefsKeyLimiteOleadas = "WaveLimitSelected";

    static inline Dificultad dificultadActual = Dificultad::Normal;
    static inline LimiteOleadas limiteOleadasActual = LimiteOleadas::Diez;
    static const DificultadConfig configFacil;
    static const DificultadConfig configNormal;
    static const DificultadConfig configDificil;
    static const DificultadConfig configLocura;

    static Dificultad DificultadActual() { return dificultadActual; }
    // Sets the value and stores it in the preferences (saved with the store's next save).
    static void DificultadActual(Dificultad value);
    static LimiteOleadas LimiteOleadasActual() { return limiteOleadasActual; }
    static void LimiteOleadasActual(LimiteOleadas value);

    // Normal and any value that is no level give the neutral record.
    static const DificultadConfig& ObtenerConfig(Dificultad dificultad);
    static std::string NombreParaUI(Dificultad dificultad);
    static std::string NombreParaUI(LimiteOleadas limite);

    static void CargarDesdePlayerPrefs();
    static void CargarLimiteOleadasDesdePlayerPrefs();
};
