/*
 * Disables just the light component of a listed light but deactivates the whole object of a listed
 * particle system, children included; empty entries are skipped.
 */
#include "frontend/Scr_VFXQualityFilter.h"

#include "data/Scr_GraphicsQuality.h"
#include "engine/core/game_object.h"
#include "engine/fx/light.h"
#include "engine/fx/particle_system.h"

void Scr_VFXQualityFilter::awake() {
    if (!Scr_GraphicsQuality::DynamicLightsEnabled())
        for (const auto& l : lucesAFiltrar)
            if (engine::Light* light = l.get()) light->setEnabled(false);
    if (!Scr_GraphicsQuality::ParticlesEnabled())
        for (const auto& p : particulasAFiltrar)
            if (engine::ParticleSystem* ps = p.get()) ps->gameObject().setActive(false);
}
