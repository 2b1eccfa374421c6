#pragma once
// The class-wide lists of live actors the NPCs target, and the match settings that steer every basic NPC.
// Kept apart from the NPC so plants, pots, structures and mini bases can register without including it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/IEstructuraAtacable.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class Scr_BasicNPC;
class Scr_NpcBrain;
class Scr_Plant;

class RegistrosNpc {
public:
    // Every enabled basic NPC, in order of enabling; a dying NPC stays until its object goes.
    static inline std::vector<engine::Ref<Scr_BasicNPC>> AllNPCs;
    // Every enabled NPC brain, in order of enabling; a dying brain stays until its object goes.
    static inline std::vector<engine::Ref<Scr_NpcBrain>> AllBrainNPCs;
    // Structures and mini bases are seen through their interface: they live above the AI.
    static inline std::vector<engine::Ref<IEstructuraAtacable>> AllStructures;
    static inline std::vector<engine::Ref<IEstructuraAtacable>> AllMiniBases;
    static inline std::vector<engine::Ref<Scr_Plant>> AllPots;

    static inline engine::Ref<engine::Transform> zonaAtraccion;
    static inline bool oleadaDefiendeBasesActiva = false;
    static inline float probabilidadAtacarMiniBase = 0.7f;
    static inline float roleSupportRatio = 0.2f;
    static inline float roleFlankerRatio = 0.4f;
    // Keyed by the bean's and the target's object ids, which are never reused.
    static inline std::unordered_map<engine::ObjectId, int> BeanChasers;
    static inline std::unordered_map<engine::ObjectId, std::vector<bool>> AttackSlots;
    static inline float ultimoScanGrupo = -999;

    static void RegisterStructure(IEstructuraAtacable& e) { AllStructures.emplace_back(&e); }
    static void UnregisterStructure(IEstructuraAtacable& e) { quitarPrimero(AllStructures, &e); }
    static void RegisterMiniBase(IEstructuraAtacable& m) { AllMiniBases.emplace_back(&m); }
    static void UnregisterMiniBase(IEstructuraAtacable& m) { quitarPrimero(AllMiniBases, &m); }
    // Templates so this header needs no plant: the plant registers itself from its own file.
    template <class Planta = Scr_Plant>
    static void RegisterPot(Planta& p) {
        AllPots.emplace_back(&p);
    }
    template <class Planta = Scr_Plant>
    static void UnregisterPot(Planta& p) {
        quitarPrimero(AllPots, &p);
    }

    // What one match leaves behind: the wave flags, the zone, lure counts, slot arrays and entries of
    // actors that are gone. Live actors stay listed, as they belong to the match that is starting.
    static void ReiniciarEstadoDePartida();

    // Bumped on every change of AllNPCs, so the spatial grid knows when its indices are stale.
    static std::uint64_t VersionNPCs() { return versionNPCs_; }
    // Out of line on purpose: whoever lists NPCs links this file, and with it the reset of the registries.
    static void CambioEnNPCs();

private:
    template <class T>
    static void quitarPrimero(std::vector<engine::Ref<T>>& lista, T* x) {
        for (auto it = lista.begin(); it != lista.end(); ++it)
            if (it->get() == x) {
                lista.erase(it);
                return;
            }
    }

    static inline std::uint64_t versionNPCs_ = 0;
    static const bool resetRegistered_;
};
