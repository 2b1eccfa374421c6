#pragma once
// Holds the day and night skies, lighting settings and light map of a level; other code reads them.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/fx/material.h"
#include "engine/ui/ui_assets.h"

class Scr_DayAndNightController : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_DayAndNightController)

    std::shared_ptr<engine::Material> skyboxMaterialDay;
    std::shared_ptr<engine::Material> skyboxMaterialNight;
    // The engine has no baked-lighting assets: the settings are kept by name and the map as a picture.
    std::string lightingSettingsDay;
    std::string lightmapSettingsNight;
    engine::SpriteHandle lightMap;
};
