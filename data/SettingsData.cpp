/*
 * Reads and writes the settings record as JSON, driven by one table, kCampos, whose row number is
 * also the index into a reading's estados and textos. Leer parses the text, retries with
 * overflowing numbers turned to null if that fails, then judges each field by itself, so one bad
 * value does not cost the others. The raw values stay in leido, and corregido derives a copy from
 * them with out-of-range fields back at their defaults. Escribir walks the same table to build the
 * output.
 */
#include "data/SettingsData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/io/data_folder.h"
#include "engine/io/json_util.h"

namespace {

// Exactly one of real and entero is set in a row: the code tests real and, when it is null, uses
// entero unchecked.
struct Campo {
    const char* nombre;
    float SettingsData::*real;  // set for a 0..1 float
    int SettingsData::*entero;  // set for an index
    int cuenta;                 // an index is valid in [0, cuenta - 1]
};

// The array length is fixed at FieldCount, so one row too few would still compile and leave a last
// entry of null pointers.
constexpr std::array<Campo, SettingsData::FieldCount> kCampos{{
    {"sensitivity01", &SettingsData::sensitivity01, nullptr, 0},
    {"brightness01", &SettingsData::brightness01, nullptr, 0},
    {"displayModeIndex", nullptr, &SettingsData::displayModeIndex, SettingsData::DisplayModeCount},
    {"resolutionIndex", nullptr, &SettingsData::resolutionIndex, SettingsData::ResolutionCount},
    {"qualityIndex", nullptr, &SettingsData::qualityIndex, SettingsData::QualityCount},
    {"fpsIndex", nullptr, &SettingsData::fpsIndex, SettingsData::FpsCount},
    {"vsyncIndex", nullptr, &SettingsData::vsyncIndex, SettingsData::VsyncCount},
    {"masterVolume01", &SettingsData::masterVolume01, nullptr, 0},
    {"musicVolume01", &SettingsData::musicVolume01, nullptr, 0},
    {"sfxVolume01", &SettingsData::sfxVolume01, nullptr, 0},
}};

// Takes the default from a fresh SettingsData, so the member initializers in the struct are the
// one place that sets defaults.
void restablecer(const Campo& c, SettingsData& d) {
    const SettingsData defecto;
    if (c.real)
        d.*c.real = defecto.*c.real;
    else
        d.*c.entero = defecto.*c.entero;
}

bool esBlanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text with every number literal outside strings that no double holds (1e999) written as null, so
// that such a field alone falls back instead of the whole file failing to parse; nullopt when there is none.
std::optional<std::string> sinDesbordes(std::string_view texto) {
    std::string salida;
    bool cambiado = false;
    std::size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == '"') {
            // A string is copied verbatim. A backslash skips two characters, so an escaped quote
            // does not end it; j can then pass the end of the text, hence the min.
            std::size_t j = i + 1;
            while (j < texto.size() && texto[j] != '"') j += texto[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, texto.size());
            salida.append(texto.substr(i, j - i));
            i = j;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            salida += c;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < texto.size() && !esBlanco(texto[j]) && texto[j] != ',' && texto[j] != '}' &&
               texto[j] != ']')
            ++j;
        const std::string numero(texto.substr(i, j - i));
        char* fin = nullptr;
        // The whole token must be a number and not finite to be replaced: {"fpsIndex": 1e999}
        // becomes {"fpsIndex": null}, while 12 or a malformed 1x2 is copied unchanged.
        const double v = std::strtod(numero.c_str(), &fin);
        if (fin == numero.c_str() + numero.size() && !std::isfinite(v)) {
            salida += "null";
            cambiado = true;
        } else {
            salida += numero;
        }
        i = j;
    }
    if (!cambiado) return std::nullopt;
    return salida;
}

nlohmann::ordered_json analizar(std::string_view texto) {
    // With exceptions off, a failed parse comes back as a discarded value; only then is the text
    // rewritten and parsed again.
    nlohmann::ordered_json raiz = nlohmann::ordered_json::parse(texto, nullptr, false);
    if (!raiz.is_discarded()) return raiz;
    if (const auto arreglado = sinDesbordes(texto))
        return nlohmann::ordered_json::parse(*arreglado, nullptr, false);
    return raiz;
}

}  // namespace

const char* SettingsFile::NombreDeCampo(std::size_t i) { return kCampos.at(i).nombre; }

std::filesystem::path SettingsFile::Ruta() { return engine::dataFolder() / SettingsFileName; }

std::optional<SettingsFile::Lectura> SettingsFile::Leer(std::string_view texto,
                                                        engine::OrderedKeptMembers* kept) {
    const nlohmann::ordered_json raiz = analizar(texto);
    if (raiz.is_discarded() || !raiz.is_object()) return std::nullopt;
    Lectura l;
    // Every field starts at its default and at Ausente, so a missing one is simply skipped. A
    // sensitivity01 of 1.5 is stored but marked FueraDeRango, and so is a qualityIndex of 3, since
    // its count is 3.
    for (std::size_t i = 0; i < kCampos.size(); ++i) {
        const Campo& c = kCampos[i];
        const auto it = raiz.find(c.nombre);
        if (it == raiz.end()) continue;
        // asFloat and asInt refuse strings, booleans, fractions for an index, and anything not finite.
        if (c.real) {
            const std::optional<float> v = engine::asFloat(*it);
            if (v) l.leido.*c.real = *v;
            l.estados[i] = !v                     ? Estado::NoValido
                           : (*v >= 0 && *v <= 1) ? Estado::Valido
                                                  : Estado::FueraDeRango;
        } else {
            const std::optional<int> v = engine::asInt(*it);
            if (v) l.leido.*c.entero = *v;
            l.estados[i] = !v                           ? Estado::NoValido
                           : (*v >= 0 && *v < c.cuenta) ? Estado::Valido
                                                        : Estado::FueraDeRango;
        }
        if (l.estados[i] != Estado::Valido)
            l.textos[i] = it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    if (kept) {
        // The names are listed by hand, so a field added to kCampos has to be added here too.
        kept->keepUnknown(raiz, {kCampos[0].nombre, kCampos[1].nombre, kCampos[2].nombre, kCampos[3].nombre,
                                 kCampos[4].nombre, kCampos[5].nombre, kCampos[6].nombre, kCampos[7].nombre,
                                 kCampos[8].nombre, kCampos[9].nombre});
    }
    return l;
}

SettingsData SettingsFile::Lectura::corregido() const {
    SettingsData d = leido;
    // Ausente and NoValido fields already hold their defaults in leido, so only out-of-range ones
    // need resetting.
    for (std::size_t i = 0; i < kCampos.size(); ++i)
        if (estados[i] == Estado::FueraDeRango) restablecer(kCampos[i], d);
    return d;
}

// A name that is not in the table also gives Ausente, so a misspelt one looks like a missing
// field.
SettingsFile::Estado SettingsFile::Lectura::estado(std::string_view campo) const {
    for (std::size_t i = 0; i < kCampos.size(); ++i)
        if (campo == kCampos[i].nombre) return estados[i];
    return Estado::Ausente;
}

std::string SettingsFile::Lectura::rechazados() const {
    std::string s;
    for (std::size_t i = 0; i < kCampos.size(); ++i) {
        if (estados[i] != Estado::NoValido && estados[i] != Estado::FueraDeRango) continue;
        if (!s.empty()) s += ", ";
        s += std::string(kCampos[i].nombre) + " (" + textos[i] + ")";
    }
    return s;
}

// Values are written without a range check; Leer judges them on the next read. ordered_json keeps
// insertion order, which makes the table order the file order.
std::string SettingsFile::Escribir(const SettingsData& datos, const engine::OrderedKeptMembers* kept) {
    nlohmann::ordered_json raiz = nlohmann::ordered_json::object();
    for (const Campo& c : kCampos) {
        if (c.real)
            raiz[c.nombre] = engine::floatToJson(datos.*c.real);
        else
            raiz[c.nombre] = datos.*c.entero;
    }
    if (kept) kept->writeInto(raiz);
    return raiz.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
