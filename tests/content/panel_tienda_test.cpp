// The shop panel the menus open, with the packs the game ships: a purchase from a fresh profile end to end.
#include "content/scenes/panel_tienda.h"

#include <gtest/gtest.h>

#include "content/scenes/construccion_ui.h"
#include "data/Scr_AutorevivirInventory.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/Scr_ShopManager.h"
#include "match/Scr_PlayerCoins.h"
#include "support/engine_fixture.h"

namespace {

using PanelTiendaTest = testing_support::EngineTest;

TEST_F(PanelTiendaTest, TheFirstShippedPackIsBoughtRevealedAndClosed) {
    content::ConReferencias<Scr_PlayerCoins>("Cartera", [](Scr_PlayerCoins& c) { c.startingCoins = 1000; });
    engine::GameObject& lienzo = content::Elemento("Canvas");
    Scr_ShopManager& t = content::ConstruirPanelTienda(lienzo);
    ASSERT_EQ(t.availablePacks.size(), 3u);
    for (const auto& p : t.availablePacks) ASSERT_TRUE(p);
    EXPECT_EQ(t.lbl_packName->text, "Sobre Semilla");
    EXPECT_EQ(t.lbl_coinCost->text, "250");

    t.packButtons[0]->click();
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 750);
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 3);
    stepSeconds(1);
    ASSERT_EQ(t.cardSpotlight->transform().childCount(), 1);
    EXPECT_EQ(t.cardSpotlight->transform().child(0).gameObject().getComponentInChildren<engine::Text>()->text,
              "x3");
    EXPECT_TRUE(t.stackedCards.empty());
    t.packButtons[0]->click();
    stepSeconds(0.5);
    EXPECT_FALSE(t.rewardRevealPanel->activeSelf());
    EXPECT_EQ(t.packButtons[0]->getComponent<engine::RectTransform>()->anchoredPosition(),
              glm::vec2(-300, -60));
    EXPECT_TRUE(t.packButtons[2]->gameObject().activeSelf());
}

}  // namespace
