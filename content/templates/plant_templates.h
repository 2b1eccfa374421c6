#pragma once
// The planted defenders' templates that the plant definitions name by resource path: a body, an animator
// with the plants' triggers, a "ShootPoint" for the shooters, and the plants' bullet.
#include <memory>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"

namespace content {

inline constexpr std::string_view kRutaBalaDePlanta = "Plantas/Bala de Planta";

// The triggers every plant kind may set: "isAttacking", "Explotar", "Dormir", "Death".
std::shared_ptr<const engine::AnimatorController> ControladorDePlanta();
// Registered before the plant definitions are first read, so their template paths and their icons
// ("Planta_<Name>") resolve; once per engine, whoever asks first.
void registerPlantTemplates(engine::Engine& engine);

}  // namespace content
