/*
 * Starts fades, colour, fill and position tweens on UI components, steps whole frames and compares
 * the component fields with hand-computed values. A frame lasts 0.125 s, a binary fraction, so the
 * halfway points come out exact. The last test ends tweens early, by a kill through the element
 * and by destroying it.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class UiTweenTest : public testing_support::EngineTest {
protected:
    UiTweenTest() { setFrameTime(0.125); }
};

TEST_F(UiTweenTest, FadesMoveOnlyAlpha) {
    GameObject& go = GameObject::create("Panel");
    go.addComponent<RectTransform>();
    auto& image = go.addComponent<Image>();
    image.color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    auto& group = go.addComponent<CanvasGroup>();
    GameObject& label = GameObject::create("Label");
    label.addComponent<RectTransform>();
    auto& text = label.addComponent<Text>();

    tween::fadeTo(image, 0, 1).setEase(Ease::Linear);
    tween::fadeTo(text, 0.5f, 1).setEase(Ease::Linear);
    tween::fadeTo(group, 0, 0.5f).setEase(Ease::Linear);
    // Four frames are 0.5 s: the one-second fades are halfway (image 1 to 0.5, text 1 to 0.75) and
    // the half-second group fade has ended.
    stepFrames(4);
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_FLOAT_EQ(text.color.a, 0.75f);
    EXPECT_EQ(text.color.r, 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    stepFrames(4);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
}

TEST_F(UiTweenTest, ColourFillAndAnchoredPosition) {
    GameObject& go = GameObject::create("Bar");
    auto& rect = go.addComponent<RectTransform>();
    auto& image = go.addComponent<Image>();
    image.setFillAmount(0);
    tween::colorTo(image, Color::red(), 0.5f).setEase(Ease::Linear);
    tween::fillAmountTo(image, 1, 0.5f).setEase(Ease::Linear);
    tween::anchorPosTo(rect, {100, -50}, 0.5f).setEase(Ease::Linear);
    stepFrames(2);
    // White to red after 0.25 of 0.5 s: green and blue have fallen to 0.5, while red and alpha
    // have equal ends and stay 1.
    EXPECT_EQ(image.color, (Color{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.5f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(50, -25));
    stepFrames(2);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(100, -50));
}

TEST_F(UiTweenTest, KillByElementAndDestroyedElement) {
    GameObject& go = GameObject::create("Fader");
    go.addComponent<RectTransform>();
    auto& image = go.addComponent<Image>();
    Tween t = tween::fadeTo(image, 0, 1);
    EXPECT_TRUE(tween::isTweening(image));
    // Passing true jumps to the end value before the tween is dropped, hence alpha 0 without a
    // frame stepped.
    EXPECT_EQ(tween::kill(image, true), 1);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    EXPECT_FALSE(t.isActive());

    Tween again = tween::fadeTo(image, 1, 1);
    stepFrames(1);
    // The tween is still running here, so the next frames must end it without its target.
    destroy(image);
    stepFrames(3);
    EXPECT_FALSE(again.isActive());
}

}  // namespace
