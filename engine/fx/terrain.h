#pragma once
// Draw distances of a terrain, which the quality settings scale.
#include "engine/core/component.h"

namespace engine {

class Terrain : public Component {
public:
    HUERTO_COMPONENT(Terrain)

    float detailObjectDistance = 80.0f;  // metres at which grass and details stop drawing
    float detailObjectDensity = 1.0f;    // 0..1
    float treeDistance = 5000.0f;
    float heightmapPixelError = 5.0f;

    // The first enabled terrain in the scene, or null.
    static Terrain* activeTerrain();
};

}  // namespace engine
