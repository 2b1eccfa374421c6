/*
 * Draws the contents of a pack and books them into the inventories and the coin wallet as one step
 * that can be undone. RollPackContents() draws from the pool and groups repeats into entries with
 * an amount; OtorgarYCobrar() grants those entries, charges last, and walks back over them if
 * something fails. Drawing changes no store, so a draw counts for nothing until it is granted.
 */
#include "frontend/RecompensasDeSobre.h"

#include <algorithm>
#include <string>

#include "data/Scr_AutorevivirInventory.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scr_PlantInventory.h"
#include "engine/core/random.h"
#include "frontend/Scrb_StickerPackData.h"
#include "match/Scr_PlayerCoins.h"

namespace {

// Grants one entry; false when its store could not write it.
bool Otorgar(RecompensaAgrupada& e) {
    // Not tested for null: BuildRewardPool() lets only existing rewards into the pool.
    const int id = e.recompensa.reward->RewardId();
    switch (e.recompensa.tipo) {
        case TipoDeRecompensa::Planta:
            Scr_PlantInventory::AddPlant(id, e.result.amount);
            return Scr_PlantInventory::UltimoCambioGuardado();
        case TipoDeRecompensa::Personaje:
            // Kept in the entry because Retirar() needs it to tell a new unlock from an old one.
            e.result.isNewUnlock = Scr_CharacterInventory::Unlock(id);
            // An unlock that was already there writes nothing and needs nothing written.
            return !e.result.isNewUnlock || Scr_CharacterInventory::UltimoCambioGuardado();
        case TipoDeRecompensa::Autorevivir:
            Scr_AutorevivirInventory::Agregar(e.result.amount);
            return Scr_AutorevivirInventory::UltimoCambioGuardado();
    }
    return false;
}

// Takes a grant back, in memory and on disk when the disk lets it. Only a new unlock is taken back: one
// that was already there was not granted by this purchase.
void Retirar(const RecompensaAgrupada& e) {
    switch (e.recompensa.tipo) {
        case TipoDeRecompensa::Planta:
            Scr_PlantInventory::SpendPlant(e.recompensa.reward->RewardId(), e.result.amount);
            break;
        case TipoDeRecompensa::Autorevivir:
            Scr_AutorevivirInventory::Usar(e.result.amount);
            break;
        case TipoDeRecompensa::Personaje:
            if (e.result.isNewUnlock) Scr_CharacterInventory::Relock(e.recompensa.reward->RewardId());
            break;
    }
}

}  // namespace

std::vector<RecompensaDeSobre> RecompensasDeSobre::BuildRewardPool(const Scrb_StickerPackData& pack) {
    std::vector<RecompensaDeSobre> pool;
    for (const auto& p : pack.possiblePlants)
        if (p) pool.push_back({p, TipoDeRecompensa::Planta});
    for (const auto& c : pack.possibleCharacterVariants)
        if (c && !Scr_CharacterInventory::IsUnlocked(c.get()))
            pool.push_back({c, TipoDeRecompensa::Personaje});
    for (const auto& a : pack.possibleAutorevivir)
        if (a) pool.push_back({a, TipoDeRecompensa::Autorevivir});
    return pool;
}

RecompensasAgrupadas RecompensasDeSobre::RollPackContents(const Scrb_StickerPackData& pack) {
    std::vector<RecompensaDeSobre> pool = BuildRewardPool(pack);
    RecompensasAgrupadas grouped;
    for (int i = 0; i < pack.totalItems && !pool.empty(); ++i) {
        const auto indice = static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(pool.size())));
        const RecompensaDeSobre r = pool[indice];
        // Compared by pointer, so a plant listed twice in the pack is twice as likely but still
        // gives one entry.
        auto it = std::find_if(grouped.begin(), grouped.end(),
                               [&](const RecompensaAgrupada& g) { return g.recompensa.reward == r.reward; });
        // A new entry starts at amount 0 and the increment below serves both cases: draws A, B, A
        // give A with 2, then B with 1.
        if (it == grouped.end()) it = grouped.insert(grouped.end(), {r, {}});
        ++it->result.amount;
        // Only characters leave the pool; plants and auto-revives can be drawn again. Five draws
        // from a pool of just two characters therefore end after two.
        if (r.tipo == TipoDeRecompensa::Personaje)
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(indice));
    }
    return grouped;
}

bool RecompensasDeSobre::OtorgarYCobrar(RecompensasAgrupadas& grouped, int cost) {
    std::size_t otorgadas = 0;
    bool escrito = true;
    // The counter also passes the entry that failed, so that one is taken back too, as its store
    // may have changed in memory without being written. If the second of three fails, otorgadas is
    // 2 and the undo runs on index 1, then 0.
    for (; otorgadas < grouped.size() && escrito; ++otorgadas) escrito = Otorgar(grouped[otorgadas]);
    // Charged last, so a failed payment needs no refund, only the grants undone.
    if (escrito && Scr_PlayerCoins::SpendCoins(cost)) return true;
    while (otorgadas > 0) Retirar(grouped[--otorgadas]);
    return false;
}
