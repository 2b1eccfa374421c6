/*
 * Exercises Health through TakeDamage, where a positive amount hurts and a negative one heals.
 * Each accepted hit moves currentHealth within zero and the maximum, updates the label for its
 * entity type and reports the remaining fraction to OnHealthChanged. At zero the death handler
 * runs: an IA loses its whole object, while a Jugador only has its movement component disabled.
 * The fixture gathers the reported fractions, so tests can check how many reports came as well as
 * their values.
 */
#include "combat/Health.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_assets.h"
#include "support/engine_fixture.h"

namespace {

class HealthTest : public testing_support::EngineTest {
protected:
    // An actor made from a template, as a spawner would; its start has not run yet.
    Health& actor(Health::EntityType type, float maxHealth = 100) {
        // Type and maximum go on the template, so the copy has them from the moment it exists. The
        // listener is added to the live copy, whose reports are the ones under test.
        engine::GameObject& tpl = engine::GameObject::createTemplate("Actor");
        Health& h = tpl.addComponent<Health>();
        h.tipoDeEntidad = type;
        h.maxHealth = maxHealth;
        engine::GameObject& o = engine::instantiate(tpl);
        Health& live = *o.getComponent<Health>();
        live.OnHealthChanged.add([this](float f) { fractions.push_back(f); });
        return live;
    }
    engine::Text& text(const char* name) {
        return engine::GameObject::create(name).addComponent<engine::Text>();
    }
    // Reports in the order they came, one entry for each call of the listener. An ignored amount
    // must leave no entry.
    std::vector<float> fractions;
};

// Counts the death handler through the override a derived health would write.
class CountingHealth : public Health {
public:
    HUERTO_COMPONENT(CountingHealth)
    int deaths = 0;
    // Counts first and then runs the base handler, without which the object would not be destroyed
    // at the end of the test.
    void ManejarMuerte() override {
        ++deaths;
        Health::ManejarMuerte();
    }
};

TEST_F(HealthTest, DamageHealAndDeath) {
    auto& o = engine::GameObject::create("Legacy");
    auto& h = o.addComponent<CountingHealth>();
    h.tipoDeEntidad = Health::EntityType::IA;
    h.healthTextIA = &text("Label");
    h.OnHealthChanged.add([this](float f) { fractions.push_back(f); });
    // The start step writes the label but reports no fraction: the list checked at the end begins
    // with the first hit.
    stepFrames(1);
    EXPECT_EQ(h.healthTextIA->text, "100");

    h.TakeDamage(30.5f);
    EXPECT_FLOAT_EQ(h.currentHealth, 69.5f);
    EXPECT_EQ(h.healthTextIA->text, "70");  // rounded up
    // 69.5 + 50 would be 119.5, so healing stops at the maximum of 100.
    h.TakeDamage(-50);
    EXPECT_FLOAT_EQ(h.currentHealth, 100.0f);
    h.TakeDamage(150);
    EXPECT_FLOAT_EQ(h.currentHealth, 0.0f);
    EXPECT_EQ(h.healthTextIA->text, "0");
    EXPECT_EQ(h.deaths, 1);
    // After death neither damage nor healing counts: no second death, no revival and no further
    // report, so the list keeps its three entries.
    h.TakeDamage(10);
    h.TakeDamage(-10);
    EXPECT_EQ(h.deaths, 1);
    EXPECT_FLOAT_EQ(h.currentHealth, 0.0f);
    EXPECT_EQ(fractions, (std::vector<float>{0.695f, 1.0f, 0.0f}));

    // An AI health takes its object with it.
    engine::Ref<engine::GameObject> ref(o);
    stepFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(HealthTest, HealingAtFullStillReports) {
    Health& h = actor(Health::EntityType::IA);
    stepFrames(1);
    // The value can't rise above 100, yet listeners are still told 1.0. A report therefore does
    // not prove that the health changed.
    h.TakeDamage(-25);
    EXPECT_FLOAT_EQ(h.currentHealth, 100.0f);
    EXPECT_EQ(fractions, std::vector<float>{1.0f});
}

TEST_F(HealthTest, APlayerOnlyLosesItsMovement) {
    Health& h = actor(Health::EntityType::Jugador);
    auto& mover = engine::GameObject::create("Mover").addComponent<Health>();  // any component stands in
    h.movimientoJugador = &mover;
    // Both labels are wired, but a Jugador writes only its own; the other must stay empty even
    // after the death.
    h.playerHealthText = &text("HUD number");
    h.healthTextIA = &text("Unused");
    stepFrames(1);
    h.TakeDamage(100);
    EXPECT_FALSE(mover.enabled());
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Jugador derrotado."));
    EXPECT_EQ(h.playerHealthText->text, "0");
    EXPECT_EQ(h.healthTextIA->text, "");
    // Unlike an IA, the player's object must outlive the frame after its death.
    engine::Ref<engine::GameObject> ref(h.gameObject());
    stepFrames(1);
    EXPECT_TRUE(ref);
}

TEST_F(HealthTest, FullBeforeItsStartRuns) {
    Health& h = actor(Health::EntityType::IA, 80);
    // Hit in the frame it was spawned, before its start step.
    h.TakeDamage(30);
    EXPECT_FLOAT_EQ(h.currentHealth, 50.0f);
    EXPECT_EQ(fractions, std::vector<float>{50.0f / 80.0f});
}

TEST_F(HealthTest, NonFiniteAmountsAreIgnored) {
    Health& h = actor(Health::EntityType::IA);
    stepFrames(1);
    // An infinite amount would kill or fully heal at one stroke, and a NaN would stay in
    // currentHealth through all later sums. Such amounts change nothing, report nothing and
    // destroy nothing.
    for (float bad :
         {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        h.TakeDamage(bad);
    EXPECT_FLOAT_EQ(h.currentHealth, 100.0f);
    EXPECT_TRUE(fractions.empty());
    engine::Ref<engine::GameObject> ref(h.gameObject());
    stepFrames(1);
    EXPECT_TRUE(ref);
}

TEST_F(HealthTest, AMaximumOfZeroReadsAsNoHealth) {
    Health& h = actor(Health::EntityType::IA, 0);
    h.currentHealth = 40;  // set by hand: the maximum alone would leave nothing to damage
    // Dividing by a maximum of 0 would give infinity or NaN. Listeners still get one report, and
    // it is exactly 0.
    h.TakeDamage(10);
    ASSERT_EQ(fractions.size(), 1u);
    EXPECT_EQ(fractions[0], 0.0f);
}

TEST_F(HealthTest, PlayerHudShowsTheFactionsSprites) {
    auto planta = engine::UiAssets::addSprite("hud_planta", 64, 64);
    auto zombie = engine::UiAssets::addSprite("hud_zombie", 64, 64);
    auto corPlanta = engine::UiAssets::addSprite("corazon_planta", 32, 32);
    auto corZombie = engine::UiAssets::addSprite("corazon_zombie", 32, 32);
    for (auto faction : {Health::PlayerFaction::Planta, Health::PlayerFaction::Zombie}) {
        // A new actor for each faction, filled in before its first frame, because that frame is
        // what puts the sprites on the images.
        Health& h = actor(Health::EntityType::Jugador);
        h.faccion = faction;
        h.hudPlanta = planta;
        h.hudZombie = zombie;
        h.corazonPlanta = corPlanta;
        h.corazonZombie = corZombie;
        h.hudImageContainer = &engine::GameObject::create("Frame").addComponent<engine::Image>();
        h.corazonImageContainer = &engine::GameObject::create("Heart").addComponent<engine::Image>();
        stepFrames(1);
        const bool p = faction == Health::PlayerFaction::Planta;
        EXPECT_EQ(h.hudImageContainer->sprite, p ? planta : zombie);
        EXPECT_EQ(h.corazonImageContainer->sprite, p ? corPlanta : corZombie);
    }
}

}  // namespace
