// Feeds arbitrary bytes to the settings reader as if they were "settings_mainmenu.json": whatever it makes
// of them, the corrected record is in range and what the menu would write reads back as that record.
#include <cstdint>
#include <string_view>

#include "data/SettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::OrderedKeptMembers kept;
    const auto l = SettingsFile::Leer(text, &kept);
    if (!l) return 0;
    const SettingsData d = l->corregido();
    const auto inUnit = [](float v) { return v >= 0 && v <= 1; };
    if (!inUnit(d.sensitivity01) || !inUnit(d.brightness01) || !inUnit(d.masterVolume01) ||
        !inUnit(d.musicVolume01) || !inUnit(d.sfxVolume01))
        __builtin_trap();
    if (d.displayModeIndex < 0 || d.displayModeIndex >= SettingsData::DisplayModeCount ||
        d.resolutionIndex < 0 || d.resolutionIndex >= SettingsData::ResolutionCount || d.qualityIndex < 0 ||
        d.qualityIndex >= SettingsData::QualityCount || d.fpsIndex < 0 ||
        d.fpsIndex >= SettingsData::FpsCount || d.vsyncIndex < 0 || d.vsyncIndex >= SettingsData::VsyncCount)
        __builtin_trap();
    const auto back = SettingsFile::Leer(SettingsFile::Escribir(d, &kept));
    if (!back || !(back->corregido() == d) || !back->rechazados().empty()) __builtin_trap();
    return 0;
}
