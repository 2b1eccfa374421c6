/*
 * Maps the stored 0 to 1 sensitivity onto the caller's range, and polls the file's write time to
 * notice changes.
 */
#include "combat/LectorDeSensibilidad.h"

#include <algorithm>

#include "data/SettingsData.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"

std::optional<float> LectorDeSensibilidad::Leer(float min, float max) {
    const auto path = SettingsFile::Ruta();
    if (!engine::fileExists(path)) return std::nullopt;
    const auto text = engine::readFile(path);
    if (!text) return std::nullopt;
    const auto lectura = SettingsFile::Leer(*text);
    if (!lectura || lectura->estado("sensitivity01") == SettingsFile::Estado::NoValido) return std::nullopt;
    // For example, 0.5 with a range of 50 to 300 gives 50 + 250 * 0.5 = 175.
    return min + (max - min) * std::clamp(lectura->leido.sensitivity01, 0.0f, 1.0f);
}

std::optional<float> LectorDeSensibilidad::Revisar(float dt, float min, float max) {
    timer_ += dt;
    if (timer_ < FileCheckInterval) return std::nullopt;
    timer_ = 0;
    const auto path = SettingsFile::Ruta();
    if (!engine::fileExists(path)) return std::nullopt;
    const auto written = engine::lastWriteTime(path);
    // writeTime_ starts empty, so the first check that finds a file reads it.
    if (!written || written == writeTime_) return std::nullopt;
    // Stored before parsing, so a file that yields nothing is not read again until its write time
    // changes.
    writeTime_ = written;
    return Leer(min, max);
}
