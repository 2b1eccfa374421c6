/*
 * Keeps the sky material, ambient intensity and a count of refresh requests in one function-local
 * State shared by the static accessors; a hook registered during static initialization restores
 * the defaults.
 */
#include "engine/fx/render_settings.h"

#include "engine/core/static_reset.h"

namespace engine {

namespace {
struct State {
    std::shared_ptr<Material> skybox;
    float ambientIntensity = 1.0f;
    int environmentUpdates = 0;
};
State& state() {
    static State s;
    return s;
}
// Assigning a fresh State also drops this reference to the skybox material.
const bool kReset = StaticReset::add([] { state() = State{}; });
}  // namespace

const std::shared_ptr<Material>& RenderSettings::skybox() { return state().skybox; }
void RenderSettings::setSkybox(std::shared_ptr<Material> material) { state().skybox = std::move(material); }
float RenderSettings::ambientIntensity() { return state().ambientIntensity; }
void RenderSettings::setAmbientIntensity(float intensity) { state().ambientIntensity = intensity; }

void DynamicGI::updateEnvironment() { ++state().environmentUpdates; }
int DynamicGI::updateEnvironmentCount() { return state().environmentUpdates; }

}  // namespace engine
