/*
 * Empties the shared NPC registries at two depths: a full reset that also restores the default
 * ratios, and a per-match one that drops only entries whose actor is gone.
 */
#include "ai/RegistrosNpc.h"

#include <algorithm>

#include "engine/core/ref.h"
#include "engine/core/static_reset.h"

const bool RegistrosNpc::resetRegistered_ = engine::StaticReset::add([] {
    AllNPCs.clear();
    AllBrainNPCs.clear();
    AllStructures.clear();
    AllMiniBases.clear();
    AllPots.clear();
    probabilidadAtacarMiniBase = 0.7f;
    roleSupportRatio = 0.2f;
    roleFlankerRatio = 0.4f;
    ReiniciarEstadoDePartida();
    // Raised, not zeroed: a grid cached under an old number must not match again.
    ++versionNPCs_;
});

void RegistrosNpc::CambioEnNPCs() { ++versionNPCs_; }

void RegistrosNpc::ReiniciarEstadoDePartida() {
    zonaAtraccion = nullptr;
    oleadaDefiendeBasesActiva = false;
    BeanChasers.clear();
    AttackSlots.clear();
    ultimoScanGrupo = -999;
    // By slot, so this file needs neither the NPC nor the plant.
    const auto muerto = [](const auto& r) { return engine::detail::resolveComponent(r.slot()) == nullptr; };
    // Erasing shifts later indices, so cached grids become stale.
    if (std::erase_if(AllNPCs, muerto) > 0) ++versionNPCs_;
    std::erase_if(AllBrainNPCs, muerto);
    std::erase_if(AllStructures, muerto);
    std::erase_if(AllMiniBases, muerto);
    std::erase_if(AllPots, muerto);
}
