/*
 * Copies the level-of-detail fields into the engine's global quality settings in awake, and again
 * when a setter changes one.
 */
#include "frontend/Scr_LODManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/display/quality_settings.h"

engine::Ref<Scr_LODManager> Scr_LODManager::instance_;
const bool Scr_LODManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_LODManager* Scr_LODManager::Instance() { return instance_.get(); }

void Scr_LODManager::awake() {
    // An instance that loses the claim stops here, so its field values do not overwrite the first
    // one's.
    if (!engine::claimFirstInstance(instance_, *this, true)) return;
    engine::QualitySettings::setLodBias(lodBias);
    engine::QualitySettings::setMaximumLODLevel(maximumLODLevel);
    engine::QualitySettings::setLodCrossFadeDuration(crossFadeHabilitado ? CrossFadeDuration : 0.0f);
}

void Scr_LODManager::SetLODBias(float bias) {
    // NaN is handled first because clamp would let it through, as comparisons with it are false. A
    // bias of 5 becomes 3, and 0 becomes 0.1.
    lodBias = std::isnan(bias) ? 0.1f : std::clamp(bias, 0.1f, 3.0f);
    engine::QualitySettings::setLodBias(lodBias);
}

void Scr_LODManager::SetMaximumLODLevel(int level) {
    maximumLODLevel = std::clamp(level, 0, 3);
    engine::QualitySettings::setMaximumLODLevel(maximumLODLevel);
}
