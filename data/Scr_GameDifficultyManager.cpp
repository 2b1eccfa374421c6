/*
 * Holds the current difficulty and wave limit and turns them into tuning records and menu labels.
 * The setters change the value in memory and hand it to the preferences under its own key. The two
 * load methods bring the stored choices back, and must be called for them to count, as nothing
 * here calls them.
 */
#include "data/Scr_GameDifficultyManager.h"

#include "engine/core/static_reset.h"
#include "engine/io/preferences.h"

// Values are matched to the record's members by position, so the order here must follow
// DificultadConfig.
const DificultadConfig Scr_GameDifficultyManager::configFacil{1.25f, 0.6f, 0.0f, 0.8f, 0.85f, 1.15f, 0.75f};
// Takes the record's own defaults, so changing those changes Normal.
const DificultadConfig Scr_GameDifficultyManager::configNormal{};
const DificultadConfig Scr_GameDifficultyManager::configDificil{0.85f, 1.25f, 0.08f, 1.2f,
                                                                1.15f, 0.85f, 1.15f};
const DificultadConfig Scr_GameDifficultyManager::configLocura{0.65f, 1.6f, 0.18f, 1.5f, 1.35f, 0.65f, 1.3f};

namespace {
// Resets only memory; the stored choices stay in the preferences until a load method reads them
// again.
const bool registered = engine::StaticReset::add([] {
    Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
    Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Diez;
});
}  // namespace

void Scr_GameDifficultyManager::DificultadActual(Dificultad value) {
    dificultadActual = value;
    // Stored as the enum's number, so renumbering the levels would change what an existing
    // preference means.
    engine::Preferences::shared().setInt(PlayerPrefsKey, static_cast<int>(value));
}

void Scr_GameDifficultyManager::LimiteOleadasActual(LimiteOleadas value) {
    limiteOleadasActual = value;
    engine::Preferences::shared().setInt(PlayerPrefsKeyLimiteOleadas, static_cast<int>(value));
}

const DificultadConfig& Scr_GameDifficultyManager::ObtenerConfig(Dificultad dificultad) {
    switch (dificultad) {
        case Dificultad::Facil:
            return configFacil;
        case Dificultad::Dificil:
            return configDificil;
        case Dificultad::Locura:
            return configLocura;
        // Returning a record here as well means a caller always gets a valid reference, even for a
        // stored number that is no level.
        default:
            return configNormal;
    }
}

std::string Scr_GameDifficultyManager::NombreParaUI(Dificultad dificultad) {
    switch (dificultad) {
        case Dificultad::Facil:
            return "FACIL";
        case Dificultad::Normal:
            return "NORMAL";
        case Dificultad::Dificil:
            return "DIFÍCIL";
        case Dificultad::Locura:
            return "LOCUUURAAA!!!";
    }
    // Reached only by a value that is no level, which shows as its plain number.
    return std::to_string(static_cast<int>(dificultad));
}

std::string Scr_GameDifficultyManager::NombreParaUI(LimiteOleadas limite) {
    switch (limite) {
        case LimiteOleadas::Infinitas:
            return "INFINIOPERACIONES";
        case LimiteOleadas::Cinco:
            return "5 OLEADAS";
        case LimiteOleadas::Diez:
            return "10 OLEADAS";
        case LimiteOleadas::Quince:
            return "15 OLEADAS";
        case LimiteOleadas::Veinte:
            return "20 OLEADAS";
    }
    // As with the difficulty, a limit without a label shows as its number.
    return std::to_string(static_cast<int>(limite));
}

void Scr_GameDifficultyManager::CargarDesdePlayerPrefs() {
    auto& prefs = engine::Preferences::shared();
    // Without a stored choice the current value stays, so a first run keeps Normal. The number is
    // cast as it stands, and the lookups above have an answer for one that matches no level.
    if (prefs.hasKey(PlayerPrefsKey))
        dificultadActual = static_cast<Dificultad>(prefs.getInt(PlayerPrefsKey));
}

void Scr_GameDifficultyManager::CargarLimiteOleadasDesdePlayerPrefs() {
    auto& prefs = engine::Preferences::shared();
    // Checked under its own key, so a stored limit loads even when no difficulty was ever stored.
    if (prefs.hasKey(PlayerPrefsKeyLimiteOleadas))
        limiteOleadasActual = static_cast<LimiteOleadas>(prefs.getInt(PlayerPrefsKeyLimiteOleadas));
}
