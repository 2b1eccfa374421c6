// Feeds arbitrary bytes to the preferences loader as if they were the file on disk, then saves.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/io/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("huerto-prefs-fuzz-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "preferences.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Preferences prefs(file);
    (void)prefs.getInt("LastMatchKills");
    (void)prefs.getFloat("volume");
    (void)prefs.getString("NamePlayer");
    prefs.setInt("probe", 1);
    prefs.save();
    // Each input cleans up after itself, so no run of the fuzzer leaves its folder behind.
    std::filesystem::remove_all(dir);
    return 0;
}
