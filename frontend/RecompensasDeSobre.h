#pragma once
// What a sticker pack gives: its pool of rewards, the draw, and the granting of a draw to the profile
// stores as one step that either reaches every file or leaves them all as they were.
#include <memory>
#include <vector>

#include "data/IStickerPackReward.h"

struct Scrb_StickerPackData;

// One per distinct reward drawn.
struct RewardRollResult {
    int amount = 0;
    // Characters only, set at granting: whether the unlock was new.
    bool isNewUnlock = false;
};

// Where a reward goes when granted.
enum class TipoDeRecompensa { Planta = 0, Personaje = 1, Autorevivir = 2 };

struct RecompensaDeSobre {
    std::shared_ptr<const IStickerPackReward> reward;
    TipoDeRecompensa tipo = TipoDeRecompensa::Planta;
};

struct RecompensaAgrupada {
    RecompensaDeSobre recompensa;
    RewardRollResult result;
};

// The rewards in the order each was first drawn: also the order of granting and of the reveal.
using RecompensasAgrupadas = std::vector<RecompensaAgrupada>;

class RecompensasDeSobre {
public:
    // Every existing plant, then every existing character still locked (one unlocked by default never is),
    // then every existing auto-revive item, each in the pack's order; duplicates stay.
    static std::vector<RecompensaDeSobre> BuildRewardPool(const Scrb_StickerPackData& pack);
    // totalItems draws from the engine's random source, fewer when the pool runs dry; characters leave the
    // pool once drawn.
    static RecompensasAgrupadas RollPackContents(const Scrb_StickerPackData& pack);
    // Grants every entry in its order, then spends `cost`. On the first store or wallet write that fails,
    // every grant made is taken back and false is returned: then no coin is spent and nothing is granted.
    static bool OtorgarYCobrar(RecompensasAgrupadas& grouped, int cost);
};
