#pragma once
// The player's coin wallet: one persistent component that loads the total from "coins.dat" once per run
// and rewrites the file after every change. Callers use the class-wide operations and need no reference.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/io/kept_members.h"
#include "engine/io/profile_file.h"

class Scr_PlayerCoins : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PlayerCoins)

    static constexpr std::string_view CoinsFileName = "coins.dat";
    static constexpr std::int32_t ObfuscationKey = 0x5A3C96E1;
    static constexpr std::int32_t ChecksumMultiplier = 0x2F6B1D37;

    // The file's record: the total and its checksum, both scrambled.
    struct CoinsWrapper {
        std::int32_t value = 0;
        std::int32_t checksum = 0;
    };

    // A new profile's total; a negative value starts at 0.
    int startingCoins = 0;

    // Handlers run in the changing call, after the file was written, with the new total.
    static inline engine::Event<int> OnCoinsChanged;

    // The live wallet, or null.
    static Scr_PlayerCoins* Instance();
    static int CoinsActual() { return coinsActual_; }
    // Nothing for amounts <= 0 or without a wallet; the total stops at the largest int instead of wrapping.
    static void AddCoins(int amount);
    // False, with nothing changed, for amounts <= 0, without a wallet, when the total is short, or when the
    // new total could not be written.
    static bool SpendCoins(int amount);
    static bool HasEnoughCoins(int amount) { return coinsActual_ >= amount; }

    // How a file's text reads as a record: the total, or why it cannot be used. NoEsJson text is left on
    // disk until the next change; a Dañado record is replaced at once by a record of 0 coins.
    enum class Lectura { Valida, NoEsJson, Dañado };
    struct Contenido {
        Lectura lectura = Lectura::Dañado;
        int total = 0;
    };
    // Members of a valid record that the wallet does not know go to `kept`, when given.
    static Contenido Leer(std::string_view texto, engine::OrderedKeptMembers* kept = nullptr);
    // The exact bytes of the record of `total`, with the `kept` members after its own.
    static std::string Escribir(int total, const engine::OrderedKeptMembers* kept = nullptr);

    void awake() override;
    void onDestroy() override;

private:
    static std::int32_t Obfuscate(std::int32_t v) { return v ^ ObfuscationKey; }
    static std::int32_t Deobfuscate(std::int32_t v) { return v ^ ObfuscationKey; }
    static std::int32_t ComputeChecksum(std::int32_t obfuscatedValue);

    void LoadCoins();
    // After an addition, a failed save keeps the total in memory; it is written again with the next change.
    bool SaveCoins();
    static void Cambiar(int nuevoTotal);

    std::optional<engine::ProfileFile> archivo_;
    engine::OrderedKeptMembers kept_;

    static inline int coinsActual_ = 0;
    static engine::Ref<Scr_PlayerCoins> instance_;
    static const bool resetRegistered_;
};
