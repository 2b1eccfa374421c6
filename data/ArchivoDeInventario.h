#pragma once
// The file side of an inventory kept as {"entries":[...]}: read once through the profile file helpers, each
// entry handed to its inventory, and every change written whole.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/kept_members.h"
#include "engine/io/profile_file.h"

class ArchivoDeInventario {
public:
    using Json = nlohmann::ordered_json;

    // The id multiplier both inventories use in their checksums.
    static constexpr std::int32_t IdMultiplier = 0x3B9ACA07;
    // The count multiplier, the coin wallet's own checksum multiplier.
    static constexpr std::int32_t ValueMultiplier = 0x2F6B1D37;

    // Two's-complement product on the bit patterns: the high bits drop, never an overflow.
    static std::int32_t Producto(std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
    }
    // A member of an entry as a 32-bit integer, or nullopt when it is missing, not whole or out of range.
    static std::optional<std::int32_t> Entero(const Json& entry, std::string_view key);
    // How an unusable entry's id reads in its warning: the number, or the JSON it holds instead.
    static std::string IdLegible(const Json& entry);

    // owner starts every log line ("[PlantInventory]").
    ArchivoDeInventario(std::string_view fileName, std::string owner);

    // Hands each element of "entries" to take, in file order; take returns false for an entry it dropped,
    // which keeps a copy of the file aside before the next save replaces it.
    void Cargar(const std::function<bool(const Json& entry)>& take);
    // Replaces the file with {"entries":entries} and whatever members it had that are not ours; false, with
    // the file left as it was, when the write failed.
    bool Guardar(Json entries);
    // Whether the last save reached the disk (true before any).
    bool UltimoGuardadoCorrecto() const { return ultimoGuardadoCorrecto_; }

private:
    engine::ProfileFile archivo_;
    std::string owner_;
    engine::OrderedKeptMembers kept_;
    bool ultimoGuardadoCorrecto_ = true;
};
