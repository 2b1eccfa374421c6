#pragma once
// The Ops pickers shared by the main menu and the lobby: difficulty and wave limit cycled by a modulo that
// stays in range whatever index the preferences gave, their labels, and the choice stored at match start.
#include <vector>

#include "data/Scr_GameDifficultyManager.h"

namespace engine {
class Text;
}

namespace OpcionesDeOps {

inline constexpr int kNiveles = 4;  // members of Dificultad

inline std::vector<LimiteOleadas> LimitesPorDefecto() {
    return {LimiteOleadas::Infinitas, LimiteOleadas::Cinco, LimiteOleadas::Diez, LimiteOleadas::Quince,
            LimiteOleadas::Veinte};
}

// (indice + paso) mod n in [0, n); 0 when there is nothing to cycle.
int Ciclar(int indice, int paso, int n);
// Where the limit stands among the options; 0 when it is not one of them.
int IndiceDeLimite(const std::vector<LimiteOleadas>& opciones, LimiteOleadas limite);
// The current choices read back from the preferences, as the two indices.
void CargarIndices(const std::vector<LimiteOleadas>& opciones, int& difficultyIndex, int& waveLimitIndex);
// A label that is absent, or an index outside the options, is skipped.
void Mostrar(engine::Text* lblDifficulty, engine::Text* lblWaveLimit, int difficultyIndex,
             const std::vector<LimiteOleadas>& opciones, int waveLimitIndex);
// Writes both choices to the difficulty manager (and its preferences); an index outside the options
// keeps the current wave limit.
void Guardar(int difficultyIndex, const std::vector<LimiteOleadas>& opciones, int waveLimitIndex);

}  // namespace OpcionesDeOps
