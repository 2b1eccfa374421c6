#pragma once
// The player's settings as "settings_mainmenu.json" keeps them: the main menu edits and writes them, the
// cameras and the networked movement read the sensitivity. Every user of the file goes through
// SettingsFile, so there is one reader and one writer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/kept_members.h"

// Field order is the order in the file.
struct SettingsData {
    float sensitivity01 = 0.5f;  // [0, 1]
    float brightness01 = 0.5f;   // [0, 1]
    int displayModeIndex = 0;    // [0, DisplayModeCount - 1]: full screen, window, borderless window
    int resolutionIndex = 5;     // [0, ResolutionCount - 1]: a fraction of the display's native size
    int qualityIndex = 1;        // [0, QualityCount - 1]
    int fpsIndex = 1;            // [0, FpsCount - 1]: frame-rate target while vsync is off
    int vsyncIndex = 0;          // [0, VsyncCount - 1]: vertical blanks per frame
    float masterVolume01 = 1;    // [0, 1]
    float musicVolume01 = 1;     // [0, 1]
    float sfxVolume01 = 1;       // [0, 1]

    // The valid index ranges are the lengths of the menu's default option tables.
    static constexpr int DisplayModeCount = 3;
    static constexpr int ResolutionCount = 7;
    static constexpr int QualityCount = 3;
    static constexpr int FpsCount = 5;
    static constexpr int VsyncCount = 3;
    static constexpr std::size_t FieldCount = 10;

    bool operator==(const SettingsData&) const = default;
};

class SettingsFile {
public:
    static constexpr const char* SettingsFileName = "settings_mainmenu.json";

    enum class Estado : std::uint8_t { Ausente, Valido, FueraDeRango, NoValido };

    struct Lectura {
        // Fields missing or not valid numbers hold their default; those out of range hold what was read,
        // for a reader that clamps them itself (the cameras).
        SettingsData leido;
        std::array<Estado, SettingsData::FieldCount> estados{};

        // What the menu uses: every field out of range back at its default too.
        SettingsData corregido() const;
        Estado estado(std::string_view campo) const;
        // "name (value)" of every field that fell back to its default, for one warning; empty when none.
        std::string rechazados() const;

        std::array<std::string, SettingsData::FieldCount> textos;  // what a rejected field held
    };

    // The record in text, or nullopt when the text is not a JSON object. Members it does not know go to
    // kept, so that the next save writes them back.
    static std::optional<Lectura> Leer(std::string_view texto, engine::OrderedKeptMembers* kept = nullptr);
    // One pretty-printed JSON object, the fields in their order, then the kept members.
    static std::string Escribir(const SettingsData& datos, const engine::OrderedKeptMembers* kept = nullptr);

    static std::filesystem::path Ruta();
    static const char* NombreDeCampo(std::size_t i);
};
