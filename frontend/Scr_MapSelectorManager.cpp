/*
 * Steps through a list of maps with two buttons, shows the current one and keeps its scene name in
 * a static string that outlives the component. Both arrows end in Avanzar, which moves the index,
 * redraws and then commits, and start does the same redraw and commit for the first map shown.
 * Because the selection is static, a new carousel can find the earlier choice and open on it.
 */
#include "frontend/Scr_MapSelectorManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/OpcionesDeOps.h"

// True for an empty string as well, since all_of holds on an empty range. The cast to unsigned
// char is needed because isspace is undefined for negative values, which accented letters can give
// in a signed char.
bool Scr_MapSelectorManager::EnBlanco(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

void Scr_MapSelectorManager::awake() {
    // The buttons outlive nothing of ours: a handler reaches the carousel through a handle.
    const engine::Ref<Scr_MapSelectorManager> self(this);
    if (engine::Button* b = btn_previousMap.get())
        subPrevious_ = b->onClick.add([self] {
            if (Scr_MapSelectorManager* s = self.get()) s->PreviousMap();
        });
    if (engine::Button* b = btn_nextMap.get())
        subNext_ = b->onClick.add([self] {
            if (Scr_MapSelectorManager* s = self.get()) s->NextMap();
        });
}

void Scr_MapSelectorManager::onDestroy() {
    if (engine::Button* b = btn_previousMap.get()) b->onClick.remove(subPrevious_);
    if (engine::Button* b = btn_nextMap.get()) b->onClick.remove(subNext_);
}

void Scr_MapSelectorManager::start() {
    if (maps.empty()) {
        engine::Log::warning("[Scr_MapSelectorManager] No hay mapas configurados en el Inspector.");
        return;
    }
    if (!mapaSeleccionado_.empty()) {
        const auto it = std::find_if(maps.begin(), maps.end(),
                                     [](const MapEntry& m) { return m.sceneName == mapaSeleccionado_; });
        // A saved name that matches no entry leaves mapIndex as it was configured.
        if (it != maps.end()) mapIndex = static_cast<int>(it - maps.begin());
    }
    // The shown map is the selection even if the player never presses an arrow.
    RefreshMapUI();
    CommitSelection();
}

void Scr_MapSelectorManager::Avanzar(int paso) {
    if (maps.empty()) return;
    mapIndex = OpcionesDeOps::Ciclar(mapIndex, paso, static_cast<int>(maps.size()));
    RefreshMapUI();
    CommitSelection();
}

void Scr_MapSelectorManager::NextMap() { Avanzar(1); }
void Scr_MapSelectorManager::PreviousMap() { Avanzar(-1); }

void Scr_MapSelectorManager::RefreshMapUI() {
    // mapIndex is public, so its range is checked before use. The sign test comes first because -1
    // cast to size_t would become a huge number.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= maps.size()) return;
    const MapEntry& m = maps[static_cast<std::size_t>(mapIndex)];
    if (engine::Text* t = lbl_mapName.get()) t->text = m.displayName;
    if (engine::Image* i = img_mapPreview.get()) i->sprite = m.mapImage;
}

void Scr_MapSelectorManager::CommitSelection() {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= maps.size()) return;
    const MapEntry& m = maps[static_cast<std::size_t>(mapIndex)];
    if (EnBlanco(m.sceneName)) {
        engine::Log::warning("[Scr_MapSelectorManager] El mapa '" + m.displayName +
                             "' no tiene Scene Name asignado en el Inspector.");
        return;
    }
    mapaSeleccionado_ = m.sceneName;
}
