#pragma once
// The objects the effect abilities create from the resources: the summoned dancers, the thrown disco
// ball, the field at the fighter's feet and the strike where it aims.
#include "engine/core/engine.h"

namespace content {

void registerAbilityTemplates(engine::Engine& engine);

}  // namespace content
