/*
 * Steps the news panel component frame by frame and checks which title it shows, when the title
 * changes and how far its fade has got. The fixture builds a panel with a title slot; tests add
 * items and settings before the first stepFrames(1), which starts the rotation. After that they
 * let time pass and read the title, or have watch turn the frames into a list of timed changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "frontend/NewsPanelManager.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;

class NewsPanelTest : public testing_support::EngineTest {
protected:
    NewsPanelTest() {
        engine::GameObject& panel = rectangle("News", {600, 400}).gameObject();
        news = &panel.addComponent<NewsPanelManager>();
        title = &rectangle("Title", {600, 60}, &panel).gameObject().addComponent<engine::Text>();
        news->titleSlot = title;
    }
    void items(int n) {
        for (int i = 0; i < n; ++i) news->newsGroups.push_back({nullptr, "N" + std::to_string(i), "D"});
    }
    // Fading is opt-in because it changes the timing: a fade out and a fade in of 0.35 s each
    // stretch the 5 s between changes to 5.7 s.
    engine::CanvasGroup& withFades() {
        auto& g = news->gameObject().addComponent<engine::CanvasGroup>();
        news->canvasGroup = &g;
        return g;
    }
    struct Change {
        std::string title;
        double at;  // seconds since the panel started
    };
    // Steps for `seconds` and lists each change of the shown title.
    std::vector<Change> watch(double seconds, double t0 = 0) {
        std::vector<Change> out;
        std::string last = title->text;
        // Adding 0.5 rounds to the nearest frame, so a product such as 12.6 * 60 that lands just
        // under 756 does not lose a frame to truncation.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int f = 1; f <= frames; ++f) {
            stepFrames(1);
            // The assignment inside the braces moves the baseline and stores the new title in one
            // go. An item that replaces itself leaves no entry.
            if (title->text != last) out.push_back({last = title->text, t0 + f / 60.0});
        }
        return out;
    }

    NewsPanelManager* news = nullptr;
    engine::Text* title = nullptr;
};

TEST_F(NewsPanelTest, InListOrderItemsChangeEveryIntervalAndFadeBetween) {
    items(3);
    news->shuffleOrder = false;
    engine::CanvasGroup& g = withFades();
    stepFrames(1);
    EXPECT_EQ(title->text, "N0");

    // Out for 0.35 s, the next item, in for 0.35 s, then the next wait of 5 s.
    stepSeconds(5.2);
    EXPECT_EQ(title->text, "N0");
    EXPECT_NEAR(g.alpha, 1 - 0.2f / 0.35f, 0.1f);  // a frame either way
    // Changes fall near 5.35, 11.05 and 16.75 s. The window ends at 21.7 s, before the next fade
    // out at about 22.1 s, so alpha is back at 1 by then.
    const auto changes = watch(16.5, 5.2);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].title, "N1");
    EXPECT_EQ(changes[1].title, "N2");
    EXPECT_EQ(changes[2].title, "N0");
    EXPECT_NEAR(changes[0].at, 5.35, 0.04);
    EXPECT_NEAR(changes[1].at - changes[0].at, 5.7, 0.04);
    EXPECT_NEAR(changes[2].at - changes[1].at, 5.7, 0.04);
    EXPECT_FLOAT_EQ(g.alpha, 1);
}

TEST_F(NewsPanelTest, ASingleItemIsShownAgainWithTheFade) {
    items(1);
    engine::CanvasGroup& g = withFades();
    stepFrames(1);
    // The title cannot reveal a change here, so alpha does: 0.3 s into the fade out it is 1 - 0.3
    // / 0.35, about 0.14.
    stepSeconds(5.3);
    EXPECT_EQ(title->text, "N0");
    EXPECT_LT(g.alpha, 0.2f);
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(g.alpha, 1);
}

TEST_F(NewsPanelTest, ANewBagNeverStartsWithTheItemJustShown) {
    items(2);
    news->interval = 0.5f;
    stepFrames(1);
    std::vector<std::string> shown{title->text};
    // Without fades, 60 s at 0.5 s give about 120 changes. A repeated item would leave no entry in
    // watch, so repeats show up as a count that falls short.
    for (const auto& c : watch(60)) shown.push_back(c.title);
    // With two items and no repeat, every change must alternate.
    ASSERT_GE(shown.size(), 100u);
    for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_NE(shown[i], shown[i - 1]) << "at change " << i;
}

TEST_F(NewsPanelTest, ShuffledBagsShowEveryItemOncePerRound) {
    items(5);
    news->interval = 0.5f;
    stepFrames(1);
    std::vector<std::string> shown{title->text};
    // Twenty-five titles need 24 changes, due by 12 s; the other 0.6 s absorbs frame rounding.
    for (const auto& c : watch(12.6)) shown.push_back(c.title);
    ASSERT_GE(shown.size(), 25u);
    for (std::size_t round = 0; round + 5 <= 25; round += 5) {
        std::vector<std::string> bag(shown.begin() + round, shown.begin() + round + 5);
        std::sort(bag.begin(), bag.end());
        EXPECT_EQ(bag, (std::vector<std::string>{"N0", "N1", "N2", "N3", "N4"})) << "round " << round / 5;
    }
}

TEST_F(NewsPanelTest, ForceNextShowsTheNextItemAtOnceAndRestartsTheTimer) {
    items(3);
    news->shuffleOrder = false;
    stepFrames(1);
    stepSeconds(5.1);  // N1 appeared at 5 s
    ASSERT_EQ(title->text, "N1");
    news->ForceNext();
    EXPECT_EQ(title->text, "N2");
    // The skip came 0.1 s into N1's wait. A timer that was not restarted would change at 4.9 s,
    // outside the tolerance around 5.0.
    const auto changes = watch(6);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].title, "N0");
    EXPECT_NEAR(changes[0].at, 5.0, 0.04);
}

TEST_F(NewsPanelTest, PressesDuringASkipKeepOneRotation) {
    items(4);
    news->shuffleOrder = false;
    withFades();
    stepFrames(1);
    // Presses two frames apart land well inside the 0.35 s fade out, so each one interrupts the
    // skip before it.
    for (int i = 0; i < 3; ++i) {
        news->ForceNext();
        stepFrames(2);
    }
    // Each press replaces the skip still fading: one step ahead per press, then a single loop.
    const auto changes = watch(12);
    ASSERT_EQ(changes.size(), 3u) << "a second loop would change the item more often";
    EXPECT_EQ(changes[0].title, "N3");
    EXPECT_NEAR(changes[1].at - changes[0].at, 5.7, 0.04);
    EXPECT_NEAR(changes[2].at - changes[1].at, 5.7, 0.04);
}

TEST_F(NewsPanelTest, WithoutItemsNothingRunsAndTheEditorCheckWarns) {
    stepFrames(1);
    news->ForceNext();
    // Longer than the 5 s wait, so a rotation started by mistake would have had time to act.
    stepSeconds(6);
    EXPECT_EQ(title->text, "");
    EXPECT_EQ(news->currentBagIndex, -1);
    news->OnValidate();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[NewsPanelManager] No hay grupos de novedades asignados en 'News'."));
}

}  // namespace
