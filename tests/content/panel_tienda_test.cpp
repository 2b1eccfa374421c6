// The shop panel the menus open, with the packs the game ships: a purchase from a fresh profile end to end.
#include "content/scenes/panel_tienda.h"

#include <gtest/gtest.h>

#include "content/scenes/construccion_ui.h"
#include "content/templates/game_templates.h"
#include "data/Scr_AutorevivirInventory.h"
#include "data/Scr_CharacterInventory.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/Scr_ShopManager.h"
#include "match/Scr_PlayerCoins.h"
#include "support/engine_fixture.h"

namespace {

// The packs name characters and plants, whose templates and sprites the game registers before anything loads.
class PanelTiendaTest : public testing_support::EngineTest {
protected:
    // The 5000 coins cover either purchase made below, 250 for the first pack and 1800 for the
    // third, and leave a balance that shows exactly what was charged.
    void SetUp() override {
        content::registerGameTemplates(eng());
        content::ConReferencias<Scr_PlayerCoins>("Cartera",
                                                 [](Scr_PlayerCoins& c) { c.startingCoins = 5000; });
    }
};

TEST_F(PanelTiendaTest, TheFirstShippedPackIsBoughtRevealedAndClosed) {
    engine::GameObject& lienzo = content::Elemento("Canvas");
    Scr_ShopManager& t = content::ConstruirPanelTienda(lienzo);
    ASSERT_EQ(t.availablePacks.size(), 3u);
    for (const auto& p : t.availablePacks) ASSERT_TRUE(p);
    EXPECT_EQ(t.lbl_packName->text, "Sobre Semilla");
    EXPECT_EQ(t.lbl_coinCost->text, "250");

    t.packButtons[0]->click();
    // 5000 - 250 = 4750. The charge and the three units are checked before any frame runs, so both
    // belong to the click and do not wait for the reveal.
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 4750);
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 3);
    stepSeconds(1);
    ASSERT_EQ(t.cardSpotlight->transform().childCount(), 1);
    EXPECT_EQ(t.cardSpotlight->transform().child(0).gameObject().getComponentInChildren<engine::Text>()->text,
              "x3");
    // This pack gives one card and it is already in the spotlight, so the stack has nothing left
    // and the next click on the same button closes the reveal.
    EXPECT_TRUE(t.stackedCards.empty());
    t.packButtons[0]->click();
    stepSeconds(0.5);
    EXPECT_FALSE(t.rewardRevealPanel->activeSelf());
    EXPECT_EQ(t.packButtons[0]->getComponent<engine::RectTransform>()->anchoredPosition(),
              glm::vec2(-300, -60));
    EXPECT_TRUE(t.packButtons[2]->gameObject().activeSelf());
    // Any entry fails the test here, whatever its level.
    for (const auto& e : log().entries()) ADD_FAILURE() << e.text;
}

TEST_F(PanelTiendaTest, TheCharacterPackGivesBothLockedCharactersThenSellsOut) {
    engine::GameObject& lienzo = content::Elemento("Canvas");
    Scr_ShopManager& t = content::ConstruirPanelTienda(lienzo);
    engine::GameObject& boton = t.packButtons[2]->gameObject();
    t.packButtons[2]->click();
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 5000 - 1800);
    EXPECT_EQ(Scr_CharacterInventory::UnlockedIds().size(), 2u) << "the two that are not unlocked by default";
    // Longer than the one second of the single-card pack, as two cards have to be dealt before
    // they are counted.
    stepSeconds(1.5);
    // One card in the stack, one in the spotlight, both new.
    ASSERT_EQ(t.stackedCards.size(), 1u);
    EXPECT_EQ(t.stackedCards[0]->gameObject().getComponentInChildren<engine::Text>()->text, "¡NUEVO!");
    // rfind with a start of 0 can match only at the beginning, so this is a prefix test: the
    // card's name may carry any suffix.
    EXPECT_EQ(t.cardSpotlight->transform().child(0).gameObject().name.rfind("CartaPersonaje", 0), 0u);
    t.packButtons[2]->click();
    EXPECT_FALSE(boton.activeSelf()) << "nothing left to draw";
    // The button is hidden by now, so the purchase is called by the pack's index. A sold-out pack
    // must charge nothing: the balance stays at 5000 - 1800 = 3200.
    t.TryBuyPack(2);
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 5000 - 1800);
}

}  // namespace
