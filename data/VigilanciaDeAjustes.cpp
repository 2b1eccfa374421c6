/*
 * Maps the stored sensitivity onto a caller's range and polls the settings file's write time to
 * tell when it is worth reading again.
 */
#include "data/VigilanciaDeAjustes.h"

#include <algorithm>

#include "data/SettingsData.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"

std::optional<float> SensibilidadDeAjustes(float minimo, float maximo) {
    const auto path = engine::dataFolder() / SettingsFile::SettingsFileName;
    if (!engine::fileExists(path)) return std::nullopt;
    const auto text = engine::readFile(path);
    if (!text) return std::nullopt;
    const auto lectura = SettingsFile::Leer(*text);
    // A missing field passes and gives the default 0.5, the middle of the range: 3 for 1 to 5.
    if (!lectura || lectura->estado("sensitivity01") == SettingsFile::Estado::NoValido) return std::nullopt;
    return minimo + (maximo - minimo) * std::clamp(lectura->leido.sensitivity01, 0.0f, 1.0f);
}

bool VigilanciaDeAjustes::Cambio(float unscaledDeltaTime) {
    temporizador_ += unscaledDeltaTime;
    if (temporizador_ < intervalo_) return false;
    temporizador_ = 0;
    const auto path = engine::dataFolder() / SettingsFile::SettingsFileName;
    if (!engine::fileExists(path)) return false;
    const auto written = engine::lastWriteTime(path);
    // Any different time counts, even an older one; the first sighting of the file also reports a
    // change.
    if (!written || written == escrito_) return false;
    escrito_ = written;
    return true;
}
