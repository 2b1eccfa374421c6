#pragma once
// What every profile loader's fuzz target does around its own checks: the input as the named file in a
// folder of its own that is the data folder, quiet logs, and nothing left behind for the next input.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/io/data_folder.h"

namespace fuzz_support {

// Runs check(path of the file) with the input written there; class-wide state is reset after it.
template <class Check>
void withProfileFile(std::string_view tag, std::string_view fileName, const std::uint8_t* data,
                     std::size_t size, Check&& check) {
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("huerto-" + std::string(tag) + "-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / fileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::setDataFolder(dir);
    check(file);
    engine::StaticReset::resetAll();
    engine::setDataFolder({});
    std::filesystem::remove_all(dir);
}

// Reads back what a loader wrote.
inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace fuzz_support
