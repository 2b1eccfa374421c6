/*
 * Checks the difficulty and wave-limit settings, from stored preferences to menu text and balance
 * records. The setters update the current value and store it in the shared preferences, and the
 * Cargar calls read it back from there. NombreParaUI turns a value into its label, while
 * ObtenerConfig picks the record a difficulty plays with. Values outside the enums are part of the
 * contract: they are kept, shown as plain numbers and given the neutral record.
 */
#include <gtest/gtest.h>

#include "engine/io/preferences.h"
#include "data/Scr_GameDifficultyManager.h"
#include "support/engine_fixture.h"

namespace {

using DM = Scr_GameDifficultyManager;
using DifficultyTest = testing_support::EngineTest;

// No preference has been stored at this point, so both loads have to supply their own defaults.
TEST_F(DifficultyTest, FirstLaunchShowsNormalAndTenWaves) {
    DM::CargarDesdePlayerPrefs();
    DM::CargarLimiteOleadasDesdePlayerPrefs();
    EXPECT_EQ(DM::NombreParaUI(DM::DificultadActual()), "NORMAL");
    EXPECT_EQ(DM::NombreParaUI(DM::LimiteOleadasActual()), "10 OLEADAS");
}

TEST_F(DifficultyTest, NamesOfEveryValue) {
    // 7 and -1 match no difficulty and are shown as bare numbers.
    const std::pair<int, const char*> levels[] = {{0, "FACIL"},         {1, "NORMAL"}, {2, "DIFÍCIL"},
                                                  {3, "LOCUUURAAA!!!"}, {7, "7"},      {-1, "-1"}};
    for (auto [v, name] : levels) EXPECT_EQ(DM::NombreParaUI(static_cast<Dificultad>(v)), name) << v;
    // 3 is not one of the offered limits, so it appears without the word OLEADAS.
    const std::pair<int, const char*> limits[] = {{0, "INFINIOPERACIONES"}, {5, "5 OLEADAS"},
                                                  {10, "10 OLEADAS"},       {15, "15 OLEADAS"},
                                                  {20, "20 OLEADAS"},       {3, "3"}};
    for (auto [v, name] : limits) EXPECT_EQ(DM::NombreParaUI(static_cast<LimiteOleadas>(v)), name) << v;
}

TEST_F(DifficultyTest, ConfigRecords) {
    EXPECT_FLOAT_EQ(DM::ObtenerConfig(Dificultad::Locura).bonusProbabilidadEspecial, 0.18f);
    EXPECT_FLOAT_EQ(DM::ObtenerConfig(Dificultad::Facil).multiplicadorDanioEstructura, 0.6f);
    const auto& neutral = DM::ObtenerConfig(Dificultad::Normal);
    // The addresses are compared: an unknown difficulty gets the Normal record itself, not a copy
    // with equal values.
    EXPECT_EQ(&DM::ObtenerConfig(static_cast<Dificultad>(9)), &neutral);
    EXPECT_FLOAT_EQ(neutral.multiplicadorStatsNPCs, 1.0f);
    EXPECT_FLOAT_EQ(neutral.bonusProbabilidadEspecial, 0.0f);
}

TEST_F(DifficultyTest, SettersStoreInPreferencesAndLoadBack) {
    DM::DificultadActual(Dificultad::Facil);
    // The second call must replace the first, so 3 is stored. The -5 used as default when reading
    // would reveal a key that was never written.
    DM::DificultadActual(Dificultad::Locura);
    DM::LimiteOleadasActual(LimiteOleadas::Cinco);
    auto& prefs = engine::Preferences::shared();
    EXPECT_EQ(prefs.getInt("DifficultySelected", -5), 3);
    EXPECT_EQ(prefs.getInt("WaveLimitSelected", -5), 5);
    // An out-of-range stored difficulty is taken as is and plays with the neutral record.
    prefs.setInt("DifficultySelected", 9);
    prefs.setInt("WaveLimitSelected", 7);
    // The preferences were changed directly, past the manager, so its current values follow only
    // after these loads.
    DM::CargarDesdePlayerPrefs();
    DM::CargarLimiteOleadasDesdePlayerPrefs();
    EXPECT_EQ(static_cast<int>(DM::DificultadActual()), 9);
    EXPECT_EQ(DM::NombreParaUI(DM::DificultadActual()), "9");
    EXPECT_EQ(static_cast<int>(DM::LimiteOleadasActual()), 7);
}

}  // namespace
