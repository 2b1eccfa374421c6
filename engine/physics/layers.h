#pragma once
// Collision layers by number and name, and the masks queries take (bit n selects layer n).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // The layers every scene starts with; the rest are unnamed until the game names them.
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 1;
    static constexpr int kPlayer = 2;
    static constexpr int kNpc = 3;
    static constexpr int kBullet = 4;
    static constexpr int kStructure = 5;
    static constexpr int kGround = 6;

    static constexpr int kAllLayers = -1;
    // What a query sees when the caller gives no mask: everything but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string layerToName(int layer);
    // Names that are unknown add nothing to the mask.
    static int getMask(std::initializer_list<std::string_view> names);
    // Names layer 0..31 (an empty name clears it); out-of-range layers are refused with an error.
    static void setLayerName(int layer, std::string_view name);
    static bool contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace engine
