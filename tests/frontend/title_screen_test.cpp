/*
 * Checks the title screen's opening animation: layers slide, signs drop and the sky turns after a
 * click on the start button. The fixture creates the title and its trigger. Each test then adds
 * layers, signs or a sky and calls startScene(), whose first frame lets the title read them.
 * Expected positions are worked out from elapsed frames at 60 per second, with the click itself
 * counting as the first step. The main movement lasts two seconds, after which the layers and the
 * sky must be exactly on their targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/render_settings.h"
#include "frontend/TitleScreenScroll.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;

class TitleScreenTest : public testing_support::EngineTest {
protected:
    TitleScreenTest() {
        screen = &rectangle("Screen", {1920, 1080});
        title = &engine::GameObject::create("Title").addComponent<TitleScreenScroll>();
        trigger = &labelledButton("Start", &screen->gameObject());
        title->triggerButton = trigger;
    }
    // A layer of the given width, anchored at the screen's centre.
    engine::RectTransform& layer(float width, float targetX, bool snap) {
        engine::RectTransform& r = rectangle("Layer", {width, 1080}, &screen->gameObject());
        // With snap set, the landing place is worked out from the layer's and its parent's widths,
        // as the first test shows with a targetX of 0.
        title->layers.push_back({&r, targetX, snap});
        return r;
    }
    engine::RectTransform& sign(glm::vec2 place) {
        engine::RectTransform& r = rectangle("Sign", {300, 120}, &screen->gameObject());
        // The position given is where the sign comes to rest. The title raises it from there when
        // the scene starts, so it has to be set before startScene().
        r.setAnchoredPosition(place);
        r.gameObject().setActive(false);
        title->objetosQueCaen.push_back(&r);
        return r;
    }
    void startScene() { stepFrames(1); }

    engine::RectTransform* screen = nullptr;
    TitleScreenScroll* title = nullptr;
    engine::Button* trigger = nullptr;
};

TEST_F(TitleScreenTest, LayersSlideWithAnEaseOutAndLandOnTheirTargets) {
    engine::RectTransform& fixed = layer(1000, -300, false);
    engine::RectTransform& snapped = layer(1000, 0, true);
    // A scale other than 1 shows that it enters the sum: without it the target would be 1420 and
    // not 1170.
    snapped.setLocalScale({1.5f, 1, 1});
    startScene();
    trigger->click();  // the click's first step uses the last frame's time: 1/60 s elapsed

    // The click's step and these 59 make 60 frames, half of the two seconds. The fixed layer is
    // then at -262.5 and the snapped one at 1023.75.
    stepFrames(59);  // 1 s in: 1 - (1 - 1/2)^3 of the way
    EXPECT_NEAR(fixed.anchoredPosition().x, -300 * 0.875f, 0.5f);
    // Right edges meet: parent width - width x scale x (1 - pivot x).
    const float snapTarget = 1920 - 1000 * 1.5f * 0.5f;
    EXPECT_NEAR(snapped.anchoredPosition().x, snapTarget * 0.875f, 0.5f);
    EXPECT_FLOAT_EQ(fixed.anchoredPosition().y, 0);

    stepFrames(61);
    EXPECT_FLOAT_EQ(fixed.anchoredPosition().x, -300);
    EXPECT_FLOAT_EQ(snapped.anchoredPosition().x, snapTarget);
}

TEST_F(TitleScreenTest, ALayerWhoseParentHasNoRectangleKeepsItsPlaceWithAWarning) {
    // Created without a parent, so there is no right edge to align with. The layer must stay at 42
    // and not slide to a made-up target.
    engine::RectTransform& loose = rectangle("Loose", {500, 100});
    loose.setAnchoredPosition({42, 7});
    title->layers.push_back({&loose, 0, true});
    startScene();
    trigger->click();
    stepSeconds(2.5);
    EXPECT_FLOAT_EQ(loose.anchoredPosition().x, 42);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Loose"));
}

TEST_F(TitleScreenTest, SignsDropFromAboveWithADyingBounceAndOnlyTheFirstSounds) {
    title->sonidoCaida = engine::AudioClip::create("thud", 0.5f);
    engine::RectTransform* signs[3];
    for (int i = 0; i < 3; ++i) {
        signs[i] = &sign({100.0f * i, 200});
        signs[i]->gameObject().addComponent<engine::AudioSource>().playOnAwake = false;
    }
    startScene();
    for (auto* s : signs) {
        EXPECT_TRUE(s->gameObject().activeSelf());
        // The resting height of 200 plus an offset of 400.
        EXPECT_FLOAT_EQ(s->anchoredPosition().y, 600);  // raised by caidaOffsetArriba
    }
    trigger->click();
    // Read before any frame is stepped, so the sound starts with the click itself.
    EXPECT_EQ(signs[0]->getComponent<engine::AudioSource>()->oneShotsPlaying(), 1);
    EXPECT_EQ(signs[1]->getComponent<engine::AudioSource>()->oneShotsPlaying(), 0);
    EXPECT_EQ(signs[2]->getComponent<engine::AudioSource>()->oneShotsPlaying(), 0);

    // Distance from a plain exponential settle: the bounce, largest early, gone late.
    float earlyBounce = 0, lateBounce = 0;
    int frames = 1;
    // Counts from 1 because the click already took a step. The exact comparison ends the loop only
    // once the sign is set precisely on its resting height, and the limit of 200 stops a sign that
    // never settles from hanging the test.
    for (; signs[0]->anchoredPosition().y != 200 && frames < 200; ++frames) {
        const float t = frames / 60.0f * 3;
        // The same fall without the bounce: at frame 10, t is 0.5 and the curve stands at 200 +
        // 400/e, about 347.
        const float plain = 200 + 400 * std::exp(-2 * t);
        const float bounce = std::abs(signs[0]->anchoredPosition().y - plain);
        if (frames < 10) earlyBounce = std::max(earlyBounce, bounce);
        if (frames >= 30) lateBounce = std::max(lateBounce, bounce);
        stepFrames(1);
    }
    EXPECT_GT(earlyBounce, 10.0f);
    EXPECT_LT(lateBounce, earlyBounce / 4);
    EXPECT_NEAR(frames / 60.0f, 1.15f, 0.03f);  // settles after about 1.15 s
    for (int i = 0; i < 3; ++i) EXPECT_EQ(signs[i]->anchoredPosition(), glm::vec2(100.0f * i, 200));
}

TEST_F(TitleScreenTest, TheSkyTurnsToItsFinalAngleThenKeepsTurningAndIsRestored) {
    auto sky = std::make_shared<engine::Material>("Sky");
    sky->setFloat("_Rotation", 10);
    engine::RenderSettings::setSkybox(sky);
    title->rotarSkybox = true;
    title->rotacionContinua = true;
    startScene();

    const auto copy = engine::RenderSettings::skybox();
    ASSERT_NE(copy, sky);
    // The turn starts 20 degrees before the final 360, and it is written to a copy of the
    // material.
    EXPECT_FLOAT_EQ(copy->getFloat("_Rotation"), 340);
    EXPECT_FLOAT_EQ(sky->getFloat("_Rotation"), 10);  // the scene's own material is never written
    EXPECT_EQ(engine::DynamicGI::updateEnvironmentCount(), 1);

    trigger->click();
    stepFrames(59);
    // Half the time covers 0.875 of the 20 degrees, which gives 357.5.
    EXPECT_NEAR(copy->getFloat("_Rotation"), 340 + 20 * 0.875f, 0.05f);
    stepFrames(63);  // the turn ends at 360, then one degree a second, wrapping past 360
    const float wrapped = copy->getFloat("_Rotation");
    // About three frames have passed since the turn ended, so at one degree a second the angle is
    // near 0.05 after wrapping.
    EXPECT_LT(wrapped, 0.1f);
    stepSeconds(1);
    EXPECT_NEAR(copy->getFloat("_Rotation"), wrapped + 1, 0.02f);

    // The title puts the original material back when it is destroyed, so the next scene does not
    // inherit the rotated copy.
    engine::destroy(title->gameObject());
    stepFrames(1);
    EXPECT_EQ(engine::RenderSettings::skybox(), sky);
}

TEST_F(TitleScreenTest, WithoutTheSkyTurnTheSceneSkyIsLeftAlone) {
    auto sky = std::make_shared<engine::Material>("Sky");
    engine::RenderSettings::setSkybox(sky);
    startScene();
    trigger->click();
    stepSeconds(3);
    engine::destroy(title->gameObject());
    stepFrames(1);
    EXPECT_EQ(engine::RenderSettings::skybox(), sky);
    // Without the option no angle is written, not even to the scene's own material.
    EXPECT_FALSE(sky->hasProperty("_Rotation"));
    EXPECT_EQ(engine::DynamicGI::updateEnvironmentCount(), 0);
}

TEST_F(TitleScreenTest, TheFirstClickShowsTheMenuAndSwitchesTheTitleOffTwoSecondsLater) {
    auto& lapida = engine::GameObject::create("Lapida");
    lapida.setActive(false);
    auto& logo = engine::GameObject::create("Logo");
    title->mainMenuLapida = &lapida;
    // The null entry must be skipped when the list is switched off.
    title->objetosAPagarAlFinal = {&logo, nullptr};
    engine::RectTransform& l = layer(1000, -300, false);
    startScene();

    trigger->click();
    EXPECT_TRUE(lapida.activeSelf());
    EXPECT_FALSE(trigger->interactable);
    stepSeconds(1);
    const float midway = l.anchoredPosition().x;
    // Called directly because the button no longer accepts clicks. A restart would send the layer
    // back towards 0, while continuing takes it further below midway.
    title->OnButtonClicked();  // a second press does not restart anything
    stepFrames(1);
    EXPECT_LT(l.anchoredPosition().x, midway);

    // Brings the time to about 1.92 s, just short of the two seconds, and the next step to about
    // 2.07 s, just beyond.
    stepSeconds(0.9);
    EXPECT_TRUE(logo.activeSelf());
    stepSeconds(0.15);
    EXPECT_FALSE(logo.activeSelf());
}

TEST_F(TitleScreenTest, MissingPiecesAreReportedAndSkipped) {
    // Runs with no trigger and no skybox at once. Both are reported, so the first missing piece
    // does not end the setup early.
    title->triggerButton = nullptr;
    title->rotarSkybox = true;
    engine::RenderSettings::setSkybox(nullptr);
    startScene();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no sw asigno el trigger button"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "rotarSkybox"));
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
    stepSeconds(1);
    EXPECT_FALSE(title->hasScrolled);
}

}  // namespace
