// Feeds arbitrary bytes to the coin wallet as if they were "coins.dat", then changes the total once.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/io/data_folder.h"
#include "match/Scr_PlayerCoins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("huerto-coins-fuzz-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "coins.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::setDataFolder(dir);
    {
        engine::Engine eng;
        engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
        if (Scr_PlayerCoins::CoinsActual() < 0) __builtin_trap();
        Scr_PlayerCoins::AddCoins(7);
        (void)Scr_PlayerCoins::SpendCoins(3);
        // Whatever was loaded, what the wallet wrote must read back as its total.
        const int total = Scr_PlayerCoins::CoinsActual();
        std::ifstream in(dir / "coins.dat", std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Scr_PlayerCoins::Contenido back = Scr_PlayerCoins::Leer(written);
        if (back.lectura != Scr_PlayerCoins::Lectura::Valida || back.total != total) __builtin_trap();
    }
    engine::StaticReset::resetAll();
    engine::setDataFolder({});
    std::filesystem::remove_all(dir);
    return 0;
}
