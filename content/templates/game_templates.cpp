#include "content/templates/game_templates.h"

#include "content/templates/ability_templates.h"
#include "content/templates/character_templates.h"
#include "content/templates/plant_templates.h"
#include "engine/ui/ui_assets.h"

namespace content {

void registerGameTemplates(engine::Engine& engine) {
    registerAbilityTemplates(engine);
    registerPlantTemplates(engine);
    registerCharacterTemplates(engine);
    // The shop's pictures: the packs' buttons and the auto-revive item's icon and card.
    for (const char* sobre : {"Sobre_Semilla", "Sobre_Huerto", "Sobre_Cosecha"})
        engine::UiAssets::addSprite(sobre, 200, 280);
    engine::UiAssets::addSprite("Icono_Autorevivir", 64, 64);
    engine::UiAssets::addSprite("Carta_Autorevivir", 256, 384);
}

}  // namespace content
