#pragma once
// Scene-wide lighting state: the sky material, and requests to recompute environment lighting after the
// sky changed. Both reset with each engine.
#include <memory>

#include "engine/fx/material.h"

namespace engine {

class RenderSettings {
public:
    static const std::shared_ptr<Material>& skybox();
    static void setSkybox(std::shared_ptr<Material> material);
    static float ambientIntensity();
    static void setAmbientIntensity(float intensity);
};

class DynamicGI {
public:
    // Asks the renderer to refresh ambient and reflection lighting from the current sky.
    static void updateEnvironment();
    // How many refreshes were asked for since the engine started.
    static int updateEnvironmentCount();
};

}  // namespace engine
