/*
 * Builds a complete shop in code, so tests can buy packs without authored scenes or assets. The
 * constructor provides a wallet of 1000 coins, the free functions make rewards and packs, and
 * abrir() assembles the canvas, buttons, labels and reveal panel around the shop manager. Objects
 * that read their fields on waking are created inactive, filled, then activated. A test fills its
 * packs' pools and prepares the inventories first, then calls abrir(), and only then uses the
 * button and card accessors, which read through tienda.
 */
#pragma once
// A shop panel built as an editor would author it: a wallet, three pack buttons, the information labels,
// the target spot, the reveal panel with its spotlight and stack area, and the two card templates. Pack
// definitions are made in code, with rewards of known ids.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Scr_AutorevivirInventory.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scr_PlantInventory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "frontend/Scr_ShopManager.h"
#include "frontend/Scrb_StickerPackData.h"
#include "match/Scr_PlayerCoins.h"
#include "support/engine_fixture.h"

namespace shop_test {

// Returned as a shared pointer so that one plant can sit in several pools or twice in the same
// one, and tests can compare rewards by identity.
inline std::shared_ptr<Scrb_PlantData> planta(int id, const std::string& nombre) {
    auto p = std::make_shared<Scrb_PlantData>();
    p->plantId = id;
    p->plantName = nombre;
    p->icon = engine::UiAssets::addSprite("icono_" + nombre, 8, 8);
    return p;
}

// The id given here is the one the character inventory unlocks and the one RewardId() reports in
// the draw tests.
inline std::shared_ptr<Scrb_CharacterSpawnData> personaje(int id, const std::string& nombre) {
    auto c = std::make_shared<Scrb_CharacterSpawnData>();
    c->variantId = id;
    c->characterName = nombre;
    c->dropImage = engine::UiAssets::addSprite("carta_" + nombre, 8, 8);
    return c;
}

inline std::shared_ptr<Scrb_AutorevivirData> autorevivir() {
    auto a = std::make_shared<Scrb_AutorevivirData>();
    a->rewardDropImage = engine::UiAssets::addSprite("carta_autorevivir", 8, 8);
    return a;
}

// The reward pools start empty, so a pack offers nothing to draw until the test fills at least one
// of them.
inline std::shared_ptr<Scrb_StickerPackData> sobre(const std::string& nombre, int cost, int totalItems = 10) {
    auto s = std::make_shared<Scrb_StickerPackData>();
    s->packName = nombre;
    s->description = "Sobre " + nombre;
    s->cost = cost;
    s->totalItems = totalItems;
    s->icon = engine::UiAssets::addSprite("sobre_" + nombre, 16, 16);
    return s;
}

class ShopTest : public testing_support::EngineTest {
protected:
    static constexpr float kAnchoPila = 400;

    ShopTest() {
        engine::GameObject& cartera = engine::GameObject::create("Cartera");
        cartera.setActive(false);
        // Set while the object is inactive, so the wallet wakes with this balance. Expected totals
        // in the tests count down from it: a pack of 150 leaves 850.
        cartera.addComponent<Scr_PlayerCoins>().startingCoins = 1000;
        cartera.setActive(true);
    }

    // Without a parent the element stays at the root, as the canvas does.
    engine::GameObject& elemento(const std::string& nombre, engine::GameObject* padre = nullptr) {
        engine::GameObject& o = engine::GameObject::create(nombre);
        if (padre) o.transform().setParent(&padre->transform(), false);
        engine::ensureRectTransform(o);
        return o;
    }

    // The reveal writes its text into the child made here, and textoDe() later finds it by
    // searching the card's children, so a template needs exactly this one text.
    engine::GameObject& plantillaDeCarta(const std::string& nombre) {
        engine::GameObject& t = engine::GameObject::createTemplate(nombre);
        engine::ensureRectTransform(t);
        engine::GameObject& imagen = engine::GameObject::createTemplate("Imagen");
        imagen.transform().setParent(&t.transform(), false);
        engine::ensureRectTransform(imagen);
        imagen.addComponent<engine::Image>().raycastTarget = false;
        engine::GameObject& texto = engine::GameObject::createTemplate("Cantidad");
        texto.transform().setParent(&t.transform(), false);
        engine::ensureRectTransform(texto);
        texto.addComponent<engine::Text>();
        return t;
    }

    // The shop with these packs on sale and `botones` buttons, 200 units apart; it sets itself up as it
    // wakes.
    Scr_ShopManager& abrir(std::vector<Scr_ShopManager::Pack> packs, int botones = 3) {
        // Each call builds a new canvas and shop and repoints tienda, so a test that opens a
        // second shop destroys the first one beforehand.
        engine::GameObject& lienzo = elemento("Canvas");
        engine::GameObject& o = engine::GameObject::create("Tienda");
        o.setActive(false);
        tienda = &o.addComponent<Scr_ShopManager>();
        tienda->availablePacks = std::move(packs);
        for (int i = 0; i < botones; ++i) {
            engine::GameObject& b = elemento("Boton " + std::to_string(i), &lienzo);
            // Three buttons rest at x -200, 0 and 200, all at y -100. Slide tests rely on button 0
            // starting at (-200, -100).
            b.getComponent<engine::RectTransform>()->setAnchoredPosition({-200.0f + 200.0f * i, -100});
            b.addComponent<engine::Image>();
            tienda->packButtons.push_back(&b.addComponent<engine::Button>());
        }
        engine::GameObject& destino = elemento("Destino", &lienzo);
        // Away from every button on both axes: button 0 travels 500 units across and 250 up, with
        // its midpoint at x 50.
        destino.getComponent<engine::RectTransform>()->setAnchoredPosition({300, 150});
        tienda->boughtButtonTarget = destino.getComponent<engine::RectTransform>();
        tienda->lbl_packName = &elemento("Nombre", &lienzo).addComponent<engine::Text>();
        tienda->lbl_description = &elemento("Descripcion", &lienzo).addComponent<engine::Text>();
        tienda->lbl_coinCost = &elemento("Precio", &lienzo).addComponent<engine::Text>();
        engine::GameObject& panel = elemento("PanelRevelado", &lienzo);
        // Hidden at first, so that its active state tells whether a reveal has opened it.
        panel.setActive(false);
        tienda->rewardRevealPanel = &panel;
        tienda->cardSpotlight = elemento("Foco", &panel).getComponent<engine::RectTransform>();
        engine::RectTransform& pila = *elemento("Pila", &panel).getComponent<engine::RectTransform>();
        pila.setSizeDelta({kAnchoPila, 120});
        tienda->cardStackArea = &pila;
        tienda->rewardItemPrefab = &plantillaDeCarta("Carta");
        tienda->rewardItemPrefabCharacter = &plantillaDeCarta("CartaPersonaje");
        // Activation comes last because the manager sets itself up on waking and needs the packs,
        // buttons and labels by then.
        o.setActive(true);
        return *tienda;
    }

    // Needs an earlier abrir() and an index below its button count; nothing here checks either.
    engine::Button& boton(int i) const { return *tienda->packButtons[static_cast<std::size_t>(i)]; }
    engine::RectTransform& rectDe(int i) const { return *boton(i).getComponent<engine::RectTransform>(); }
    // Goes through the button's own click, so the listeners added at setup run, unlike a direct
    // call to the manager.
    void clic(int i) { boton(i).click(); }
    engine::Transform& foco() const { return tienda->cardSpotlight->transform(); }
    engine::Transform& pila() const { return tienda->cardStackArea->transform(); }
    // The text on the card, as the reveal wrote it.
    static std::string textoDe(engine::Transform& carta) {
        return carta.gameObject().getComponentInChildren<engine::Text>()->text;
    }

    Scr_ShopManager* tienda = nullptr;
};

}  // namespace shop_test
