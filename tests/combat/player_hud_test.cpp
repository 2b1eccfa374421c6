/*
 * Runs the player HUD against a live player and checks what a user would see: heart sprite and
 * pulse, health text, damage numbers, ability cooldowns and icons. The fixture builds an inactive
 * canvas, fills in its references, wakes it, then creates a player and binds the two. Each test
 * then changes a stat or calls the HUD directly, steps simulated time, and reads the widgets back.
 * Stepping matters because the health display, the fades and the cooldowns advance with frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_assets.h"
#include "support/engine_fixture.h"

namespace {

class HudTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        canvas = &engine::GameObject::create("PlayerHUD");
        canvas->setActive(false);  // wired before it wakes, as a loaded scene is
        ui = &canvas->addComponent<Scr_PlayerUI>();
        heart = &child("Heart").addComponent<engine::Image>();
        ui->heartImageContainer = heart;
        ui->healthText = &child("Health").addComponent<engine::Text>();
        ui->hudHeart = {engine::UiAssets::addSprite("full", 8, 8), engine::UiAssets::addSprite("mid", 8, 8),
                        engine::UiAssets::addSprite("low", 8, 8)};
        ui->heartbeatFuerte = engine::AudioClip::create("heartbeat", 0.8f);
        for (int i = 0; i < 3; ++i) {
            ui->abilitySlots[i].spriteHabilidad = &child("Icon").addComponent<engine::Image>();
            ui->abilitySlots[i].cooldownOverlay = &child("Overlay").addComponent<engine::Image>();
        }
        canvas->setActive(true);

        auto& player = engine::GameObject::create("Player");
        stats = &player.addComponent<Scr_PlayerStats>();
        stats->playerStatsData = std::make_shared<Scrb_PlayerStats>();
        // Above 100 on purpose: the tests at 120 and 100 show the full heart and the silent
        // heartbeat without being at maximum health.
        stats->playerStatsData->maxHealthPlayer = 150;
        stepFrames(1);
        ui->SetPlayer(player);
    }
    engine::GameObject& child(const char* name) {
        auto& o = engine::GameObject::create(name);
        o.transform().setParent(&canvas->transform(), false);
        return o;
    }
    // Writes the field directly and runs one frame, so the assertions that follow see how the HUD
    // reacted to the new value.
    void setHealth(int h) {
        stats->healthPlayer = h;
        stepFrames(1);
    }
    // A missing sprite gives an empty name, so a comparison fails cleanly instead of dereferencing
    // null.
    std::string heartSprite() const { return heart->sprite ? heart->sprite->name : ""; }
    engine::AudioSource& beat() const { return *ui->heartbeatSource; }

    engine::GameObject* canvas = nullptr;
    Scr_PlayerUI* ui = nullptr;
    engine::Image* heart = nullptr;
    Scr_PlayerStats* stats = nullptr;
};

TEST_F(HudTest, HeartFollowsHealthBands) {
    setHealth(120);
    EXPECT_EQ(heartSprite(), "full");
    EXPECT_FALSE(ui->isBeating);
    EXPECT_EQ(ui->healthText->text, "120");

    // One point under the full band: the pulse flag goes up, but the sound waits for the low band.
    setHealth(99);
    EXPECT_EQ(heartSprite(), "mid");
    EXPECT_TRUE(ui->isBeating);
    EXPECT_FALSE(beat().isPlaying());

    setHealth(49);
    EXPECT_EQ(heartSprite(), "low");
    EXPECT_TRUE(beat().isPlaying());
    EXPECT_TRUE(beat().loop);
    // The pulse swells the heart up to 1.35 times at low health.
    float biggest = 0;
    // Samples the peak over 60 frames, since the pulse may be at any phase on a given frame.
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        biggest = std::max(biggest, heart->transform().localScale().x);
    }
    EXPECT_NEAR(biggest, 1.35f, 0.01f);

    setHealth(60);  // only full health stops the heartbeat
    EXPECT_EQ(heartSprite(), "mid");
    EXPECT_TRUE(beat().isPlaying());

    setHealth(0);  // the heart keeps what it had
    EXPECT_EQ(heartSprite(), "mid");
    EXPECT_EQ(ui->healthText->text, "0");

    // 100 already counts as full. Recovery must also drop the clip and undo the pulse's scaling.
    setHealth(100);
    EXPECT_FALSE(beat().isPlaying());
    EXPECT_FALSE(beat().clip);
    EXPECT_EQ(heart->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(HudTest, DamageNumbersDriftRiseAndFade) {
    auto& tpl = engine::GameObject::createTemplate("DamageNumber");
    tpl.addComponent<engine::Text>();
    ui->prefabDamageText = &tpl;
    ui->containerDamage = &child("Numbers");
    ui->colorUIPrefab = engine::Color::red();
    ui->SpawnDamageUI(42);
    engine::Transform* item = ui->containerDamage->transform().find("DamageNumber");
    ASSERT_NE(item, nullptr);
    auto* text = item->gameObject().getComponent<engine::Text>();
    EXPECT_EQ(text->text, "42");
    EXPECT_EQ(text->fontSize, 36);

    // The number lives 1.2 s, so 0.45 s is 37.5 % of the way. The next step reaches 0.9 s, or 75
    // %, hence a rise of 80 * 0.75 = 60.
    stepSeconds(0.45);  // still fully opaque during the first 40 %
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    stepSeconds(0.45);
    EXPECT_LT(text->color.a, 0.6f);
    const glm::vec3 p = item->localPosition();
    EXPECT_NEAR(p.y, 80 * 0.75f, 2.0f);
    // The sideways drift is a whole number in [-100, 100), scaled by the elapsed fraction.
    const float drift = p.x / (p.y / 80);
    EXPECT_NEAR(drift, std::round(drift), 0.05f);
    // The drift is whole, so the half-unit margins absorb rounding while still rejecting -101 and
    // 100.
    EXPECT_GE(drift, -100.5f);
    EXPECT_LT(drift, 99.5f);
    // 1.3 s in total is past the end of life. The item is looked up again because the earlier
    // pointers no longer refer to a live object.
    stepSeconds(0.4);
    EXPECT_EQ(ui->containerDamage->transform().find("DamageNumber"), nullptr);
}

TEST_F(HudTest, CooldownSlots) {
    EXPECT_FALSE(ui->IsOnCooldown(-1));
    EXPECT_FALSE(ui->IsOnCooldown(3));
    // Valid slots are 0 to 2; starting a cooldown outside them must be harmless.
    ui->StartCooldown(5, 2);
    ui->StartCooldown(-1, 2);

    engine::Image* icon = ui->abilitySlots[1].spriteHabilidad.get();
    // Starts grey so that the white checked at the end proves the colour was reset.
    icon->color = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    ui->StartCooldown(1, 2);
    engine::Image* overlay = ui->abilitySlots[1].cooldownOverlay.get();
    EXPECT_TRUE(ui->IsOnCooldown(1));
    EXPECT_TRUE(overlay->enabled());
    stepSeconds(1);
    EXPECT_NEAR(overlay->fillAmount(), 0.5f, 0.02f);
    // Two displays on one slot run side by side; the first to end clears it.
    ui->StartCooldown(1, 2);
    // 2.05 s after the first start but 1.05 s after the second: had the second call replaced the
    // first, the slot would still be cooling down.
    stepSeconds(1.05);
    EXPECT_FALSE(ui->IsOnCooldown(1));
    EXPECT_FALSE(overlay->enabled());
    EXPECT_EQ(icon->color, engine::Color::white());
    EXPECT_FALSE(ui->IsOnCooldown(0));
}

TEST_F(HudTest, AbilityIconsShowOnlyWhenSet) {
    auto dash = engine::UiAssets::addSprite("dash", 8, 8);
    // Two entries for three slots, one of them null, cover the set, hidden and untouched cases.
    const std::vector<engine::SpriteHandle> icons{dash, nullptr};
    ui->SetAbilityIcons(&icons);
    EXPECT_EQ(ui->abilitySlots[0].spriteHabilidad->sprite, dash);
    EXPECT_TRUE(ui->abilitySlots[0].spriteHabilidad->enabled());
    EXPECT_FALSE(ui->abilitySlots[1].spriteHabilidad->enabled());
    EXPECT_TRUE(ui->abilitySlots[2].spriteHabilidad->enabled());  // beyond the list: untouched
    ui->SetAbilityIcons(nullptr);
    EXPECT_EQ(ui->abilitySlots[0].spriteHabilidad->sprite, dash);
}

TEST_F(HudTest, BindingAndTheInstance) {
    EXPECT_EQ(Scr_PlayerUI::Instance(), ui);
    EXPECT_EQ(ui->CurrentPlayerStats(), stats);
    int assigned = 0;
    Scr_PlayerUI::OnPlayerAssigned.add([&](Scr_PlayerStats* s) {
        EXPECT_EQ(s, stats);
        ++assigned;
    });
    // Binding the same player again still raises the event; the fixture's own binding came before
    // the handler was added.
    ui->SetPlayer(stats->gameObject());
    EXPECT_EQ(assigned, 1);

    ui->SetPlayer(engine::GameObject::create("Prop"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "Scr_PlayerUI: el objeto spawneado no tiene Scr_PlayerStats."));
    EXPECT_EQ(assigned, 1);

    // The newest HUD is the instance; a destroyed one is never handed out.
    auto& second = engine::GameObject::create("HUD2").addComponent<Scr_PlayerUI>();
    EXPECT_EQ(Scr_PlayerUI::Instance(), &second);
    // The first HUD is still alive, yet the instance becomes null rather than falling back to it.
    engine::destroy(second.gameObject());
    stepFrames(1);
    EXPECT_EQ(Scr_PlayerUI::Instance(), nullptr);
}

}  // namespace
