// The auto-revive stock: what adds, spends and refuses, what reaches the preferences file, and the event
// that follows every change.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Scr_AutorevivirInventory.h"
#include "data/Scrb_AutorevivirData.h"
#include "engine/io/preferences.h"
#include "support/engine_fixture.h"

namespace {

using Inv = Scr_AutorevivirInventory;

class AutorevivirTest : public testing_support::EngineTest {
protected:
    // The handler is added in the constructor, so it is listening before a test body makes its
    // first change.
    AutorevivirTest() {
        Inv::OnCantidadCambiada.add([this](int n) {
            // Both lists grow by one per event, so equal indexes belong to the same change. The
            // file is read through a second Preferences object on the same path, which sees what
            // was saved and not what the shared object holds in memory. The default of -1 tells a
            // missing key from a stock of 0.
            cambios.push_back(n);
            // Handlers run after the write: the file already holds the new stock.
            enArchivo.push_back(
                engine::Preferences(engine::Preferences::shared().path()).getInt(Inv::Key, -1));
        });
    }
    std::vector<int> cambios;
    std::vector<int> enArchivo;
};

TEST_F(AutorevivirTest, AddingAndSpendingAreSavedAtOnceAndRaiseTheNewStock) {
    EXPECT_EQ(Inv::GetCantidad(), 0);
    Inv::Agregar(3);
    EXPECT_TRUE(Inv::TieneSuficiente(3));
    EXPECT_FALSE(Inv::TieneSuficiente(4));
    EXPECT_TRUE(Inv::Usar(1));
    EXPECT_TRUE(Inv::Usar(2));
    EXPECT_EQ(Inv::GetCantidad(), 0);
    // The event carries the stock after the change, not the amount: 0 + 3 = 3, 3 - 1 = 2, 2 - 2 =
    // 0.
    EXPECT_EQ(cambios, (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(enArchivo, cambios);
}

TEST_F(AutorevivirTest, RefusedChangesWriteNothingAndRaiseNothing) {
    Inv::Agregar(2);
    cambios.clear();
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // in an int literal.
    for (int n : {0, -1, -2147483647 - 1}) {
        Inv::Agregar(n);
        EXPECT_FALSE(Inv::Usar(n)) << n;
    }
    EXPECT_FALSE(Inv::Usar(3));
    EXPECT_EQ(Inv::GetCantidad(), 2);
    EXPECT_TRUE(cambios.empty());
}

TEST_F(AutorevivirTest, TheStockNeverReadsBelowZeroNorOverflows) {
    // The negative stock is stored directly, past the inventory's own checks. It counts as 0, so
    // adding 1 gives 1 and not -4.
    engine::Preferences::shared().setInt(Inv::Key, -5);
    EXPECT_EQ(Inv::GetCantidad(), 0);
    EXPECT_FALSE(Inv::Usar(1));
    Inv::Agregar(1);
    EXPECT_EQ(Inv::GetCantidad(), 1);
    // 1 + 2147483647 does not fit in an int, so the stock stops at the largest value.
    Inv::Agregar(2147483647);
    EXPECT_EQ(Inv::GetCantidad(), 2147483647);
}

TEST_F(AutorevivirTest, TheRewardKeepsItsDropImageWithoutFallingBackToTheIcon) {
    Scrb_AutorevivirData d;
    EXPECT_EQ(d.RewardName(), "Auto-revivir");
    EXPECT_EQ(d.RewardId(), 0);
    // Only the icon is set, and the drop image stays null. Scrb_PlantData differs here: its drop
    // image falls back to the icon.
    d.rewardIcon = std::make_shared<const engine::Sprite>();
    EXPECT_EQ(d.RewardIcon(), d.rewardIcon);
    EXPECT_EQ(d.RewardDropImage(), nullptr);
}

}  // namespace
