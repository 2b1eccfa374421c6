/*
 * Keeps no state of its own: the difficulty manager holds the stored choices, and callers hold two
 * indices that these functions load, step, show and write back. The difficulty index is the enum
 * value as an int, while the wave limit index is a position in the caller's list, so it must be
 * used with the list it was found in.
 */
#include "frontend/OpcionesDeOps.h"

#include "engine/ui/graphic.h"

namespace OpcionesDeOps {

int Ciclar(int indice, int paso, int n) {
    if (n <= 0) return 0;
    // In 64 bits so that an index near the int limits cannot overflow.
    const long long r = (static_cast<long long>(indice) + paso) % n;
    // The remainder takes the sign of the dividend: index 0, step -1 and n 4 give -1, and adding 4
    // gives 3, the last option.
    return static_cast<int>(r < 0 ? r + n : r);
}

int IndiceDeLimite(const std::vector<LimiteOleadas>& opciones, LimiteOleadas limite) {
    for (std::size_t i = 0; i < opciones.size(); ++i)
        if (opciones[i] == limite) return static_cast<int>(i);
    return 0;
}

void CargarIndices(const std::vector<LimiteOleadas>& opciones, int& difficultyIndex, int& waveLimitIndex) {
    // Each value is loaded before it is read, so the indices follow the preferences.
    Scr_GameDifficultyManager::CargarDesdePlayerPrefs();
    difficultyIndex = static_cast<int>(Scr_GameDifficultyManager::DificultadActual());
    Scr_GameDifficultyManager::CargarLimiteOleadasDesdePlayerPrefs();
    waveLimitIndex = IndiceDeLimite(opciones, Scr_GameDifficultyManager::LimiteOleadasActual());
}

namespace {
bool EnRango(const std::vector<LimiteOleadas>& opciones, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < opciones.size();
}
}  // namespace

void Mostrar(engine::Text* lblDifficulty, engine::Text* lblWaveLimit, int difficultyIndex,
             const std::vector<LimiteOleadas>& opciones, int waveLimitIndex) {
    if (lblDifficulty)
        lblDifficulty->text =
            Scr_GameDifficultyManager::NombreParaUI(static_cast<Dificultad>(difficultyIndex));
    if (lblWaveLimit && EnRango(opciones, waveLimitIndex))
        lblWaveLimit->text = Scr_GameDifficultyManager::NombreParaUI(opciones[waveLimitIndex]);
}

void Guardar(int difficultyIndex, const std::vector<LimiteOleadas>& opciones, int waveLimitIndex) {
    // Cast without a range check, unlike the wave limit, so the caller must pass a value of
    // Dificultad.
    Scr_GameDifficultyManager::DificultadActual(static_cast<Dificultad>(difficultyIndex));
    if (EnRango(opciones, waveLimitIndex))
        Scr_GameDifficultyManager::LimiteOleadasActual(opciones[waveLimitIndex]);
}

}  // namespace OpcionesDeOps
