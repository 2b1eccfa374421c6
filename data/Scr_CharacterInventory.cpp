/*
 * Keeps the unlocked character ids in memory as a list, for their order, and a set, for quick
 * lookups. The first operation that needs them loads the file, and each later change rewrites it
 * from the list. Both containers must change together, or the file and the answers would disagree.
 * A static reset drops the state, so the next operation reads the file again.
 */
#include "data/Scr_CharacterInventory.h"

#include <optional>
#include <unordered_set>

#include "data/ArchivoDeInventario.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace {

struct Estado {
    std::vector<int> ids;  // in unlock order
    std::unordered_set<int> conjunto;
    ArchivoDeInventario archivo{Scr_CharacterInventory::FileName, "[CharacterInventory]"};
};

// Created at the first operation of a run, so the file is read at most once.
std::optional<Estado> estado;

const bool registered = engine::StaticReset::add([] {
    estado.reset();
    Scr_CharacterInventory::OnCharacterUnlocked.clear();
});

// A duplicate keeps the first one's place.
void agregar(int id) {
    if (estado->conjunto.insert(id).second) estado->ids.push_back(id);
}

}  // namespace

// The product wraps to 32 bits before the key is XORed in: id 1 gives 0x3B9ACA07 ^ 0x1F4E8AC3 =
// 0x24D440C4. Changing either constant makes every entry already saved fail its check.
std::int32_t Scr_CharacterInventory::ComputeChecksum(std::int32_t id) {
    return ArchivoDeInventario::Producto(id, ArchivoDeInventario::IdMultiplier) ^ ObfuscationKey;
}

void Scr_CharacterInventory::EnsureLoaded() {
    if (estado) return;
    // Must exist before the load, since the callback adds each id through it.
    estado.emplace();
    estado->archivo.Cargar([](const ArchivoDeInventario::Json& entry) {
        const std::optional<std::int32_t> id = ArchivoDeInventario::Entero(entry, "id");
        const std::optional<std::int32_t> checksum = ArchivoDeInventario::Entero(entry, "checksum");
        if (!id || !checksum || *checksum != ComputeChecksum(*id)) {
            engine::Log::warning("[CharacterInventory] Entrada corrupta para id " +
                                 ArchivoDeInventario::IdLegible(entry) + ", se ignora.");
            return false;
        }
        agregar(*id);
        return true;
    });
}

void Scr_CharacterInventory::Save() {
    ArchivoDeInventario::Json entries = ArchivoDeInventario::Json::array();
    // Written from the list alone, so entries dropped at load are not carried into the new file.
    for (const int id : estado->ids) entries.push_back({{"id", id}, {"checksum", ComputeChecksum(id)}});
    estado->archivo.Guardar(std::move(entries));
}

// Refers to the live list: an unlock or relock during a loop over it can invalidate the iterators,
// and a static reset destroys it.
const std::vector<int>& Scr_CharacterInventory::UnlockedIds() {
    EnsureLoaded();
    return estado->ids;
}

bool Scr_CharacterInventory::IsUnlocked(const Scrb_CharacterSpawnData* character) {
    if (!character) return false;
    if (character->unlockedByDefault) return true;
    return IsUnlocked(character->variantId);
}

bool Scr_CharacterInventory::IsUnlocked(int variantId) {
    EnsureLoaded();
    return estado->conjunto.contains(variantId);
}

bool Scr_CharacterInventory::Unlock(int variantId) {
    EnsureLoaded();
    if (estado->conjunto.contains(variantId)) return false;
    agregar(variantId);
    Save();
    // Raised after the id is in memory, so a listener asking IsUnlocked gets true, even when the
    // save failed.
    OnCharacterUnlocked.raise(variantId);
    return true;
}

void Scr_CharacterInventory::Relock(int variantId) {
    EnsureLoaded();
    if (estado->conjunto.erase(variantId) == 0) return;
    std::erase(estado->ids, variantId);
    Save();
}

bool Scr_CharacterInventory::UltimoCambioGuardado() {
    // With nothing loaded there has been no change to lose, so the answer is true without reading
    // the file.
    return !estado || estado->archivo.UltimoGuardadoCorrecto();
}
