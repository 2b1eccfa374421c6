#include "ai/RegistrosNpc.h"

#include <algorithm>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_Plant.h"
#include "engine/core/static_reset.h"

const bool RegistrosNpc::resetRegistered_ = engine::StaticReset::add([] {
    AllNPCs.clear();
    AllStructures.clear();
    AllMiniBases.clear();
    AllPots.clear();
    probabilidadAtacarMiniBase = 0.7f;
    roleSupportRatio = 0.2f;
    roleFlankerRatio = 0.4f;
    ReiniciarEstadoDePartida();
    ++versionNPCs_;
});

void RegistrosNpc::RegisterPot(Scr_Plant& p) { AllPots.emplace_back(&p); }
void RegistrosNpc::UnregisterPot(Scr_Plant& p) { quitarPrimero(AllPots, &p); }

void RegistrosNpc::AltaNPC(Scr_BasicNPC& npc) {
    AllNPCs.emplace_back(&npc);
    ++versionNPCs_;
}

void RegistrosNpc::BajaNPC(Scr_BasicNPC& npc) {
    std::erase_if(AllNPCs, [&npc](const auto& r) { return !r || r.get() == &npc; });
    ++versionNPCs_;
}

void RegistrosNpc::ReiniciarEstadoDePartida() {
    zonaAtraccion = nullptr;
    oleadaDefiendeBasesActiva = false;
    BeanChasers.clear();
    AttackSlots.clear();
    ultimoScanGrupo = -999;
    const auto muerto = [](const auto& r) { return !r; };
    if (std::erase_if(AllNPCs, muerto) > 0) ++versionNPCs_;
    std::erase_if(AllStructures, muerto);
    std::erase_if(AllMiniBases, muerto);
    std::erase_if(AllPots, muerto);
}
