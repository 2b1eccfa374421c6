#pragma once
// Character variants for the selection screens' tests: assets with a playable template and a display
// model, unlocked by default or not.
#include <memory>
#include <string>

#include "data/Scrb_CharacterSpawnData.h"
#include "engine/io/definition_assets.h"
#include "frontend/frontend_fixture.h"

namespace frontend_test {

using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

class CharacterFixture : public FrontendTest {
protected:
    static CharacterRef personaje(int id, const std::string& nombre, const std::string& clase, bool libre,
                                  bool conModelo = true) {
        auto p = std::make_shared<Scrb_CharacterSpawnData>();
        p->variantId = id;
        p->characterName = nombre;
        p->className = clase;
        p->description = "Descripción de " + nombre;
        p->icon = engine::UiAssets::addSprite("icono" + std::to_string(id), 8, 8);
        p->classIcon = engine::UiAssets::addSprite("clase" + clase, 8, 8);
        p->unlockedByDefault = libre;
        p->prefab = &engine::GameObject::createTemplate(nombre);
        if (conModelo) p->soloVistaPrefab = &engine::GameObject::createTemplate(nombre + " vista");
        return p;
    }
};

}  // namespace frontend_test
