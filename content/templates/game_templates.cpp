#include "content/templates/game_templates.h"

#include "content/templates/ability_templates.h"
#include "content/templates/character_templates.h"
#include "content/templates/plant_templates.h"

namespace content {

void registerGameTemplates(engine::Engine& engine) {
    registerAbilityTemplates(engine);
    registerPlantTemplates(engine);
    registerCharacterTemplates(engine);
}

}  // namespace content
