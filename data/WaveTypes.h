#pragma once
// Wave and difficulty types shared by the match loop, the spawner and the menus; their owning classes
// (Scr_WaveManager, Scr_GameDifficultyManager) name them as their own nested types.

enum class TipoOleada : int {
    Normal = 0,
    RushWave = 1,
    BombaWave = 2,
    EliteWave = 3,
    HordeWave = 4,
    BastionWave = 5,
    ContrarrelojWave = 6,
    DefiendeBasesWave = 7,
    TumbasWave = 8,
};

enum class Dificultad : int { Facil = 0, Normal = 1, Dificil = 2, Locura = 3 };

// The value is the number of waves; 0 is the endless run.
enum class LimiteOleadas : int { Infinitas = 0, Cinco = 5, Diez = 10, Quince = 15, Veinte = 20 };

// Per-difficulty multipliers; the default is the neutral record.
struct DificultadConfig {
    float multiplicadorIntervaloOleada = 1;
    float multiplicadorDanioEstructura = 1;
    float bonusProbabilidadEspecial = 0;
    float multiplicadorCantidadNPCs = 1;
    float multiplicadorStatsNPCs = 1;
    float multiplicadorVelocidadSpawn = 1;
    float multiplicadorTiempoContrarreloj = 1;
};
