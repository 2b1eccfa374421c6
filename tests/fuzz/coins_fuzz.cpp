// Feeds arbitrary bytes to the coin wallet as if they were "coins.dat", then changes the total once.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "match/Scr_PlayerCoins.h"
#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::withProfileFile("coins", Scr_PlayerCoins::CoinsFileName, data, size, [](const auto& file) {
        engine::Engine eng;
        engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
        if (Scr_PlayerCoins::CoinsActual() < 0) __builtin_trap();
        Scr_PlayerCoins::AddCoins(7);
        (void)Scr_PlayerCoins::SpendCoins(3);
        // Whatever was loaded, what the wallet wrote must read back as its total.
        const int total = Scr_PlayerCoins::CoinsActual();
        const Scr_PlayerCoins::Contenido back = Scr_PlayerCoins::Leer(fuzz_support::fileBytes(file));
        if (back.lectura != Scr_PlayerCoins::Lectura::Valida || back.total != total) __builtin_trap();
    });
    return 0;
}
