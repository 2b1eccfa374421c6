/*
 * Lights and trails enter and leave their registry lists through their enable and disable
 * callbacks, and directional searches the lights in list order.
 */
#include "engine/fx/fx_registry.h"

#include "engine/fx/light.h"
#include "engine/fx/trail_renderer.h"

namespace engine {

const Light* FxRegistry::directional() const {
    // Entries that resolve to null, or to a light not active and enabled, are passed over.
    for (const auto& r : lights.items())
        if (const Light* l = r.get(); l && l->isActiveAndEnabled() && l->type == LightType::Directional)
            return l;
    return nullptr;
}

void Light::onEnable() { addToRegistry(*this, &FxRegistry::lights); }
void Light::onDisable() { removeFromRegistry(*this, &FxRegistry::lights); }
void TrailRenderer::onEnable() { addToRegistry(*this, &FxRegistry::trails); }
void TrailRenderer::onDisable() { removeFromRegistry(*this, &FxRegistry::trails); }

}  // namespace engine
