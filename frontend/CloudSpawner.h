#pragma once
// Keeps a few cloud images drifting right to left across a UI area: some placed at start, then one
// entering from the right at random intervals while fewer than the cap live.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"
#include "frontend/ContadorDeNubes.h"

class CloudSpawner : public engine::Component, public ContadorDeNubes {
public:
    HUERTO_COMPONENT(CloudSpawner)

    std::vector<engine::SpriteHandle> cloudSprites;
    float minSpawnInterval = 1.8f, maxSpawnInterval = 4;  // s of scaled time
    int maxCloudsOnScreen = 7;
    int initialClouds = 4;
    float minSpeed = 60, maxSpeed = 160;  // UI units per second
    float minScale = 0.5f, maxScale = 1.3f;
    float minAlpha = 0.55f, maxAlpha = 1;
    float verticalRangeFraction = 0.3f;  // of the area's height
    float topMargin = 60;                // UI units
    engine::Ref<engine::RectTransform> _myRect;
    int _activeClouds = 0;
    // How far outside the area's sides clouds start and end, UI units.
    static constexpr float SPAWN_MARGIN = 250;

    void OnCloudDestroyed() override;

    void awake() override;
    void start() override;

private:
    void SpawnCloud(bool alInicio);
    engine::Routine SpawnLoop();
};
