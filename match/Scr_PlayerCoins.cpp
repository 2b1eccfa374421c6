/*
 * Holds the coin total as class-wide state and keeps its file in step with it. awake claims the
 * single instance, offers AddCoins to PagoDeMonedas as its receiver and loads the file through
 * Leer, which accepts a record only when its checksum matches. Later changes go through memory
 * first, then Escribir and the profile file, then the event. Additions survive a failed save,
 * while a spend is rolled back.
 */
#include "match/Scr_PlayerCoins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/PagoDeMonedas.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/io/data_folder.h"
#include "engine/io/json_util.h"

engine::Ref<Scr_PlayerCoins> Scr_PlayerCoins::instance_;
const bool Scr_PlayerCoins::resetRegistered_ = engine::StaticReset::add([] {
    instance_ = nullptr;
    coinsActual_ = 0;
    OnCoinsChanged.clear();
    PagoDeMonedas::receptor = nullptr;
});

Scr_PlayerCoins* Scr_PlayerCoins::Instance() { return instance_.get(); }

// Works on the stored value, after the XOR with the key, so a reader can check a record before
// decoding it. A stored 1 gives 0x2F6B1D37 ^ 0x5A3C96E1 = 0x75578BD6.
std::int32_t Scr_PlayerCoins::ComputeChecksum(std::int32_t obfuscatedValue) {
    // Two's-complement product on the bit patterns: the high bits drop, never an overflow.
    const auto producto =
        static_cast<std::uint32_t>(obfuscatedValue) * static_cast<std::uint32_t>(ChecksumMultiplier);
    return static_cast<std::int32_t>(producto) ^ ObfuscationKey;
}

Scr_PlayerCoins::Contenido Scr_PlayerCoins::Leer(std::string_view texto, engine::OrderedKeptMembers* kept) {
    const nlohmann::ordered_json raiz = nlohmann::ordered_json::parse(texto, nullptr, false);
    if (raiz.is_discarded()) return {Lectura::NoEsJson, 0};
    // asInt refuses fractions, values outside 32 bits, strings and booleans.
    const std::optional<int> valor =
        raiz.is_object() && raiz.contains("value") ? engine::asInt(raiz["value"]) : std::nullopt;
    const std::optional<int> checksum =
        raiz.is_object() && raiz.contains("checksum") ? engine::asInt(raiz["checksum"]) : std::nullopt;
    if (!valor || !checksum) return {Lectura::Dañado, 0};
    const std::int32_t guardado = *valor;
    if (*checksum != ComputeChecksum(guardado)) return {Lectura::Dañado, 0};
    const int total = Deobfuscate(guardado);
    // A matching checksum says nothing about the sign, so a negative total is refused here.
    if (total < 0) return {Lectura::Dañado, 0};
    // Reached only by a valid record; a damaged one is rewritten without its extra members.
    if (kept) kept->keepUnknown(raiz, {"value", "checksum"});
    return {Lectura::Valida, total};
}

std::string Scr_PlayerCoins::Escribir(int total, const engine::OrderedKeptMembers* kept) {
    CoinsWrapper w;
    w.value = Obfuscate(total);
    w.checksum = ComputeChecksum(w.value);
    nlohmann::ordered_json raiz = nlohmann::ordered_json::object();
    raiz["value"] = w.value;
    raiz["checksum"] = w.checksum;
    if (kept) kept->writeInto(raiz);
    // Compact output; invalid UTF-8 in a kept member is replaced, where the default handler would
    // throw.
    return raiz.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Scr_PlayerCoins::awake() {
    // A later wallet stops here, so it neither becomes the receiver nor reads the file again.
    if (!engine::claimFirstInstance(instance_, *this, true)) return;
    PagoDeMonedas::receptor = &Scr_PlayerCoins::AddCoins;
    LoadCoins();
}

void Scr_PlayerCoins::onDestroy() {
    // A duplicate being destroyed must not disconnect the wallet in use.
    if (instance_.get() == this && PagoDeMonedas::receptor == &Scr_PlayerCoins::AddCoins)
        PagoDeMonedas::receptor = nullptr;
}

void Scr_PlayerCoins::LoadCoins() {
    archivo_.emplace(engine::dataFolder() / CoinsFileName, "[Scr_PlayerCoins]");
    const std::optional<std::string> texto = archivo_->read();
    if (!texto) {
        // Unreadable: 0 coins and the file is left alone (the profile file refuses every save to it).
        coinsActual_ = 0;
        if (archivo_->saveRefused()) return;
        // A new profile is written at once; a startingCoins of -5 gives 0.
        coinsActual_ = std::max(0, startingCoins);
        SaveCoins();
        return;
    }
    const Contenido c = Leer(*texto, &kept_);
    coinsActual_ = c.total;
    switch (c.lectura) {
        case Lectura::Valida:
            return;
        case Lectura::NoEsJson:
            // Stays on disk as it is until a change replaces it; a copy is kept aside then.
            archivo_->keepCopyBeforeSave("is not valid JSON");
            return;
        case Lectura::Dañado:
            // Asked for before SaveCoins, which overwrites the damaged record.
            archivo_->keepCopyBeforeSave("does not hold a valid coin record");
            SaveCoins();
            return;
    }
}

// False as well while no file has been opened by LoadCoins.
bool Scr_PlayerCoins::SaveCoins() { return archivo_ && archivo_->save(Escribir(coinsActual_, &kept_)); }

void Scr_PlayerCoins::Cambiar(int nuevoTotal) {
    coinsActual_ = nuevoTotal;
    if (Scr_PlayerCoins* w = Instance()) w->SaveCoins();
    OnCoinsChanged.raise(coinsActual_);
}

void Scr_PlayerCoins::AddCoins(int amount) {
    if (amount <= 0 || !Instance()) return;
    // Summed in 64 bits: 2147483600 + 100 is held at 2147483647 instead of wrapping.
    const std::int64_t suma = static_cast<std::int64_t>(coinsActual_) + amount;
    Cambiar(static_cast<int>(std::min<std::int64_t>(suma, std::numeric_limits<int>::max())));
}

bool Scr_PlayerCoins::SpendCoins(int amount) {
    Scr_PlayerCoins* w = Instance();
    if (amount <= 0 || !w || coinsActual_ < amount) return false;
    // What is bought with coins is kept for good, so a spend that did not reach the file is undone.
    coinsActual_ -= amount;
    // Cambiar is not used here because it ignores the save's result, which decides this purchase.
    if (!w->SaveCoins()) {
        coinsActual_ += amount;
        return false;
    }
    OnCoinsChanged.raise(coinsActual_);
    return true;
}
