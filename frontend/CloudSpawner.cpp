/*
 * SpawnCloud() builds each cloud as a child object with an image and a CloudMover, and
 * _activeClouds holds the number alive. start() scatters the first batch over the area and then
 * starts SpawnLoop(), which waits a random interval before each attempt to add one. The movers
 * report back through OnCloudDestroyed(), which frees a place under the cap.
 */
#include "frontend/CloudSpawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "frontend/CloudMover.h"

void CloudSpawner::awake() {
    _myRect = getComponent<engine::RectTransform>();
    if (!_myRect) {
        engine::Log::error("[CloudSpawner] Falta rectrnsform");
        setEnabled(false);
    }
}

void CloudSpawner::start() {
    // The cap is not checked here; with more initial clouds than it allows, the loop adds none
    // until enough have gone.
    for (int i = 0; i < initialClouds; ++i) SpawnCloud(true);
    startRoutine(SpawnLoop());
}

engine::Routine CloudSpawner::SpawnLoop() {
    for (;;) {
        co_await engine::wait::seconds(engine::Random::range(minSpawnInterval, maxSpawnInterval));
        if (_activeClouds < maxCloudsOnScreen) SpawnCloud(false);
    }
}

void CloudSpawner::SpawnCloud(bool alInicio) {
    engine::RectTransform* area = _myRect.get();
    if (!area || cloudSprites.empty()) return;
    const engine::Rect r = area->rect();
    const float w = r.width, h = r.height;

    const auto& sprite = cloudSprites[engine::Random::range(0, static_cast<int>(cloudSprites.size()))];
    engine::GameObject& cloud = engine::GameObject::create("Cloud_UI");
    cloud.transform().setParent(&transform(), false);
    engine::RectTransform& rect = engine::ensureRectTransform(cloud);
    auto& image = cloud.addComponent<engine::Image>();
    image.sprite = sprite;
    image.setNativeSize();
    image.raycastTarget = false;
    image.color = image.color.withAlpha(engine::Random::range(minAlpha, maxAlpha));

    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setPivot({0.5f, 0.5f});
    // In an area 1000 wide, later clouds enter at x = 500 + 250 = 750 and are removed past -750.
    const float x = alInicio ? engine::Random::range(-w / 2, w / 2) : w / 2 + SPAWN_MARGIN;
    const float top = h / 2 - topMargin;
    // Measured from the area's centre: with height 1000, margin 60 and fraction 0.3, y falls
    // between 140 and 440.
    const float y = engine::Random::range(top - h * verticalRangeFraction, top);
    rect.setAnchoredPosition({x, y});
    const float scale = engine::Random::range(minScale, maxScale);
    rect.setLocalScale({scale, scale, 1});

    cloud.addComponent<CloudMover>().Init(engine::Random::range(minSpeed, maxSpeed), -w / 2 - SPAWN_MARGIN,
                                          this);
    _activeClouds += 1;
}

void CloudSpawner::OnCloudDestroyed() {
    if (_activeClouds > 0) _activeClouds -= 1;
}
