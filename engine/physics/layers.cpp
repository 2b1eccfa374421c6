/*
 * Keeps a table of 32 layer names and searches it to turn names into layer numbers and bit masks.
 * The table is built on first use and reached through names(), which also gives StaticReset a
 * callback that puts the default names back. Renaming a layer changes what later lookups return,
 * while masks already built keep their bits.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount> defaultNames() {
    std::array<std::string, LayerMask::kLayerCount> n{};
    n[LayerMask::kDefault] = "Default";
    n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::kPlayer] = "Player";
    n[LayerMask::kNpc] = "NPC";
    n[LayerMask::kBullet] = "Bullet";
    n[LayerMask::kStructure] = "Structure";
    n[LayerMask::kGround] = "Ground";
    return n;
}

std::array<std::string, LayerMask::kLayerCount>& names() {
    static std::array<std::string, LayerMask::kLayerCount> table = defaultNames();
    static const bool registered = StaticReset::add([] { table = defaultNames(); });
    (void)registered;
    return table;
}
}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them, layer 7 under the default names.
    if (name.empty()) return -1;
    const auto& table = names();
    for (int i = 0; i < kLayerCount; ++i)
        if (table[i] == name) return i;
    return -1;
}

std::string LayerMask::layerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return names()[layer];
}

int LayerMask::getMask(std::initializer_list<std::string_view> layerNames) {
    // The bits are gathered unsigned so that layer 31 can be shifted into the top bit. "Default"
    // and "Ground" give 1 + 64 = 65.
    unsigned mask = 0;
    for (std::string_view n : layerNames)
        if (int layer = nameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

void LayerMask::setLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::error("LayerMask::setLayerName: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    names()[layer] = std::string(name);
}

}  // namespace engine
