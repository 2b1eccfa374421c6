/*
 * Keeps the counts as an ordered list plus a map from plant id to list position, so lookups need
 * no scan and the saved order stays stable. Queries and changes go through EnsureLoaded, which
 * fills both from the file on first use. AddPlant and SpendPlant work out the new count and hand
 * it to Cambiar, which stores it, saves and then raises the event. Entries are not removed one by
 * one, so a position holds until a static reset drops the whole state.
 */
#include "data/Scr_PlantInventory.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "data/ArchivoDeInventario.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace {

struct Estado {
    std::vector<std::pair<int, int>> cantidades;
    std::unordered_map<int, std::size_t> indice;  // plant id -> position in cantidades
    ArchivoDeInventario archivo{Scr_PlantInventory::FileName, "[PlantInventory]"};
};

// Created at the first operation of a run, so the file is read at most once.
std::optional<Estado> estado;

const bool registered = engine::StaticReset::add([] {
    // Dropping the state makes the next operation read the file again.
    estado.reset();
    Scr_PlantInventory::OnPlantQuantityChanged.clear();
});

// Needs estado to be filled, so callers run EnsureLoaded first. Null means no entry, which is
// different from an entry whose count is 0.
const std::size_t* buscar(int plantId) {
    const auto it = estado->indice.find(plantId);
    return it == estado->indice.end() ? nullptr : &it->second;
}

}  // namespace

std::int32_t Scr_PlantInventory::ComputeChecksum(std::int32_t id, std::int32_t obfuscatedValue) {
    using A = ArchivoDeInventario;
    return A::Producto(id, A::IdMultiplier) ^ A::Producto(obfuscatedValue, A::ValueMultiplier) ^
           ObfuscationKey;
}

void Scr_PlantInventory::EnsureLoaded() {
    if (estado) return;
    // Must come before Cargar, because the callback below already uses estado, both directly and
    // through buscar.
    estado.emplace();
    estado->archivo.Cargar([](const ArchivoDeInventario::Json& entry) {
        const std::optional<std::int32_t> id = ArchivoDeInventario::Entero(entry, "id");
        const std::optional<std::int32_t> valor = ArchivoDeInventario::Entero(entry, "obfuscatedValue");
        const std::optional<std::int32_t> checksum = ArchivoDeInventario::Entero(entry, "checksum");
        // A valid checksum on a negative count is still no count the game could have written.
        if (!id || !valor || !checksum || *checksum != ComputeChecksum(*id, *valor) ||
            Deobfuscate(*valor) < 0) {
            engine::Log::warning("[PlantInventory] Entrada corrupta para plantId " +
                                 ArchivoDeInventario::IdLegible(entry) + ", se ignora.");
            return false;
        }
        // A later entry of the same plant replaces the count and keeps the first one's place.
        if (const std::size_t* i = buscar(*id)) {
            estado->cantidades[*i].second = Deobfuscate(*valor);
        } else {
            // The size before the append is the position the new pair will get; with these two
            // lines swapped the index would point one past it.
            estado->indice.emplace(*id, estado->cantidades.size());
            estado->cantidades.emplace_back(*id, Deobfuscate(*valor));
        }
        return true;
    });
}

void Scr_PlantInventory::Save() {
    ArchivoDeInventario::Json entries = ArchivoDeInventario::Json::array();
    for (const auto& [id, count] : estado->cantidades) {
        const std::int32_t valor = Obfuscate(count);
        entries.push_back({{"id", id}, {"obfuscatedValue", valor}, {"checksum", ComputeChecksum(id, valor)}});
    }
    estado->archivo.Guardar(std::move(entries));
}

const std::vector<std::pair<int, int>>& Scr_PlantInventory::Quantities() {
    EnsureLoaded();
    return estado->cantidades;
}

int Scr_PlantInventory::GetQuantity(int plantId) {
    EnsureLoaded();
    const std::size_t* i = buscar(plantId);
    return i ? estado->cantidades[*i].second : 0;
}

bool Scr_PlantInventory::HasEnough(int plantId, int amount) {
    EnsureLoaded();
    const std::size_t* i = buscar(plantId);
    return i && estado->cantidades[*i].second >= amount;
}

// The caller has already checked and capped count. Saving comes before raising, so a listener that
// asks UltimoCambioGuardado gets the answer for this very change.
void Scr_PlantInventory::Cambiar(std::size_t index, int count) {
    estado->cantidades[index].second = count;
    Save();
    OnPlantQuantityChanged.raise(estado->cantidades[index].first, count);
}

void Scr_PlantInventory::AddPlant(int plantId, int amount) {
    if (amount <= 0) return;
    EnsureLoaded();
    const std::size_t* i = buscar(plantId);
    std::size_t index = i ? *i : estado->cantidades.size();
    if (!i) {
        estado->indice.emplace(plantId, index);
        estado->cantidades.emplace_back(plantId, 0);
    }
    // Added in 64 bits so the sum cannot overflow before it is capped: 2147483640 + 100 gives
    // 2147483740, which is stored as 2147483647.
    const std::int64_t suma = std::int64_t{estado->cantidades[index].second} + amount;
    Cambiar(index, static_cast<int>(std::min<std::int64_t>(suma, std::numeric_limits<int>::max())));
}

bool Scr_PlantInventory::SpendPlant(int plantId, int amount) {
    EnsureLoaded();
    const std::size_t* i = buscar(plantId);
    // Without the test on amount, a negative one would pass the count check and raise the count: 3
    // - (-2) gives 5.
    if (amount <= 0 || !i || estado->cantidades[*i].second < amount) return false;
    Cambiar(*i, estado->cantidades[*i].second - amount);
    return true;
}

bool Scr_PlantInventory::UltimoCambioGuardado() {
    // With no state loaded there has been no change to lose, so the answer is true.
    return !estado || estado->archivo.UltimoGuardadoCorrecto();
}
