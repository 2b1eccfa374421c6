// Feedback that flows up through events: damage numbers on the live HUD, the HUD following only the
// player it bound, and a weapon hearing its bullets' marigold hits only while it lives.
#include <gtest/gtest.h>

#include "combat/DisparoDeArma.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Adds nothing to the shared setup; the tests below use its HUD, NPC, player and weapon builders
// directly.
class CombatFeedbackTest : public WeaponFixture {};

// The damage comes from a burn, with no bullet and no owning player, so the number can reach the
// HUD only through the damage event itself.
TEST_F(CombatFeedbackTest, DamageNumbersGoToTheLiveHudWhoeverDealtTheHit) {
    crearHUD();
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    stepFrames(1);
    // Damage 3 every 0.1 s for 0.2 s gives two ticks, and 0.25 s of stepping covers both.
    npc.AplicarQuemadura(3, 0.1f, 0.2f);
    stepSeconds(0.25);
    EXPECT_EQ(numeros(), (std::vector<std::string>{"3", "3"}));

    // A newer HUD takes over; once it is gone, numbers have nowhere to show.
    engine::GameObject& otro = engine::GameObject::create("OtroHUD");
    // Creating this second HUD is enough to make it the live one; the first stays in the scene but
    // no longer receives numbers.
    Scr_PlayerUI& segundo = otro.addComponent<Scr_PlayerUI>();
    engine::GameObject& contenedor = engine::GameObject::create("OtrosNumeros");
    segundo.containerDamage = &contenedor;
    segundo.prefabDamageText = &engine::GameObject::createTemplate("Numero2");
    segundo.prefabDamageText->addComponent<engine::Text>();
    npc.AplicarQuemadura(4, 0.1f, 0.1f);
    stepSeconds(0.15);
    EXPECT_EQ(contenedor.getComponentsInChildren<engine::Text>().size(), 1u);
    // Still the two from before: the single tick of 4 went to the new HUD and was not shown twice.
    EXPECT_EQ(numeros().size(), 2u);
    engine::destroy(otro);
    stepFrames(1);
    npc.AplicarQuemadura(5, 0.1f, 0.1f);
    stepSeconds(0.15);
    // The first HUD does not take over again once the newer one is gone.
    EXPECT_EQ(numeros().size(), 2u);
    // The damage itself does not depend on a HUD: 3 + 3 + 4 + 5 leaves 85.
    EXPECT_EQ(npc.currentHealth, 100 - 6 - 4 - 5);
}

TEST_F(CombatFeedbackTest, TheHudFollowsOnlyThePlayerItBoundLast) {
    Scr_PlayerUI& ui = crearHUD();
    engine::Text& kills = engine::GameObject::create("Kills").addComponent<engine::Text>();
    ui.killsTexto = &kills;
    Scr_PlayerStats& a = crearJugador({0, 1, 0}, NPC_Class::Plant, 100);
    Scr_PlayerStats& b = crearJugador({5, 1, 0}, NPC_Class::Plant, 100);
    stepFrames(1);
    ui.SetPlayer(a.gameObject());
    // Binding works both ways, so the player also holds a link to its HUD.
    EXPECT_EQ(a.playerUI.get(), &ui);
    a.OnKill();
    EXPECT_EQ(kills.text, "1");
    ui.SetPlayer(b.gameObject());
    a.OnKill();
    a.OnKill();
    // Player a now has 3 kills. A HUD still listening to a would show 3.
    EXPECT_EQ(kills.text, "1");
    b.OnKill();
    EXPECT_EQ(kills.text, "1");
    b.OnKill();
    // The first kill of b also writes 1, so only this second one proves that the HUD follows b.
    EXPECT_EQ(kills.text, "2");

    // A HUD gone before its player leaves nothing behind for the player's events to reach.
    engine::destroy(ui.gameObject());
    stepFrames(1);
    b.OnKill();
    b.HealthPlayer(-10);
    EXPECT_EQ(b.killCount, 3);
    // With both listener lists empty, the HUD took its subscriptions with it and the events above
    // had nothing stale to call.
    EXPECT_EQ(b.OnKillCounted.size(), 0u);
    EXPECT_EQ(b.OnHealthChanged.size(), 0u);
}

// The first bullet reports to a living weapon. The second loses its weapon in flight and must
// still do its damage, with the report going nowhere.
TEST_F(CombatFeedbackTest, AWeaponHearsItsMarigoldHitsOnlyWhileItLives) {
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 1000);
    auto d = rifle();
    d->esBalaCempasuchil = true;
    d->dañoRequeridoParaEspectro = 1000;
    Scr_WeaponController& arma = crearArma(d);
    arma.transform().setPosition({0, 0, -3});
    stepFrames(1);
    // Returns a Ref rather than the component because the caller waits for the bullet to be
    // destroyed.
    auto disparar = [&] {
        engine::GameObject& o = DisparoDeArma::LanzarBala(plantillaBala(false), {0, 1, -1}, {0, 0, 1}, 50, 4);
        Scr_Bullet& b = *o.getComponent<Scr_Bullet>();
        b.damage = 10;
        b.esBalaCempasuchil = true;
        arma.InstalarReporteDeImpacto(b, 0);
        return engine::Ref<Scr_Bullet>(&b);
    };
    engine::Ref<Scr_Bullet> b = disparar();
    ASSERT_TRUE(stepUntil([&] { return !b; }, 30));
    EXPECT_EQ(arma.dañoAcumuladoCempasuchil[0], 10.0f);
    EXPECT_EQ(b.get(), nullptr);

    engine::Ref<Scr_Bullet> huerfana = disparar();
    // Destroyed after the report was installed, so the bullet still carries a callback for a
    // weapon that no longer exists.
    engine::destroy(arma.gameObject());
    stepFrames(1);
    ASSERT_TRUE(huerfana);
    EXPECT_FALSE(huerfana->armaOrigen);
    ASSERT_TRUE(stepUntil([&] { return !huerfana; }, 30));
    // Both bullets did their 10, the second without a weapon to tell.
    EXPECT_EQ(npc.currentHealth, 1000 - 20);
}

}  // namespace
