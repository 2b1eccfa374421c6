/*
 * Holds the list of quality levels and, apart from it, a working copy of the settings in force.
 * Choosing a level overwrites that copy, and the single setters change only the copy, so choosing
 * a level again, even the same one, discards their changes. The cross-fade time belongs to no
 * level and survives a switch.
 */
#include "engine/display/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {

// Ordered from lowest to highest, which State relies on: its starting index 5 and back() must both
// mean "Ultra".
std::vector<QualityLevel> defaultLevels() {
    using S = ShadowQuality;
    return {
        {"Very Low", 0, S::Disable, 15.0f, 0.3f, 0}, {"Low", 0, S::Disable, 20.0f, 0.4f, 0},
        {"Medium", 1, S::HardOnly, 20.0f, 0.7f, 0},  {"High", 1, S::All, 40.0f, 1.0f, 0},
        {"Very High", 1, S::All, 70.0f, 1.5f, 0},    {"Ultra", 1, S::All, 150.0f, 2.0f, 0},
    };
}

struct State {
    std::vector<QualityLevel> levels = defaultLevels();
    int current = 5;
    QualityLevel active = defaultLevels().back();  // the settings in force
    float crossFade = 0.5f;
};

State& state() {
    static State s;
    static const bool registered = StaticReset::add([] { s = State{}; });
    (void)registered;
    return s;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return state().levels; }

void QualitySettings::setLevels(std::vector<QualityLevel> levels, int currentLevel) {
    // An empty list would give std::clamp below an upper bound of -1, under its lower bound of 0,
    // which is undefined.
    if (levels.empty()) {
        Log::warning("QualitySettings: an empty list of levels is refused");
        return;
    }
    State& s = state();
    s.levels = std::move(levels);
    s.current = -1;
    // Clamping keeps the index acceptable to setQualityLevel: with three levels, 7 becomes 2 and
    // -4 becomes 0.
    setQualityLevel(std::clamp(currentLevel, 0, static_cast<int>(s.levels.size()) - 1));
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : state().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::getQualityLevel() { return state().current; }

void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;  // a headless model has nothing expensive to defer
    State& s = state();
    if (index < 0 || index >= static_cast<int>(s.levels.size())) {
        Log::warning("QualitySettings: no quality level " + std::to_string(index));
        return;
    }
    s.current = index;
    // A copy, so later changes to single settings leave the stored level as it was.
    s.active = s.levels[static_cast<std::size_t>(index)];
}

int QualitySettings::vSyncCount() { return state().active.vSyncCount; }
void QualitySettings::setVSyncCount(int count) { state().active.vSyncCount = std::clamp(count, 0, 4); }
ShadowQuality QualitySettings::shadows() { return state().active.shadows; }
void QualitySettings::setShadows(ShadowQuality shadows) { state().active.shadows = shadows; }
float QualitySettings::shadowDistance() { return state().active.shadowDistance; }
void QualitySettings::setShadowDistance(float metres) {
    state().active.shadowDistance = std::max(0.0f, metres);
}
float QualitySettings::lodBias() { return state().active.lodBias; }
// The floor is the first argument of std::max, so a NaN bias also yields 0.001: the comparison
// with it is false and the first argument is returned.
void QualitySettings::setLodBias(float bias) { state().active.lodBias = std::max(1e-3f, bias); }
int QualitySettings::maximumLODLevel() { return state().active.maximumLODLevel; }
void QualitySettings::setMaximumLODLevel(int level) { state().active.maximumLODLevel = std::max(0, level); }
float QualitySettings::lodCrossFadeDuration() { return state().crossFade; }
void QualitySettings::setLodCrossFadeDuration(float seconds) { state().crossFade = std::max(0.0f, seconds); }

}  // namespace engine
