// A basic NPC fighting: attack gates and whom a bite reaches, the charge and explosion timelines, damage
// and heal, every status effect and the speed aura, and death with its order and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "npc_fixture.h"

namespace {

using npc_test::NpcFixture;

// Adds an NPC that stays where it is put and a counter for recorded animator triggers to the
// shared NPC fixture.
class CombatTest : public NpcFixture {
protected:
    // Seconds after which the first bite has landed and the second is still to come, so a player
    // in range stands at exactly 90.
    static constexpr double kTrasSalir = 1.35;

    Scr_BasicNPC& quieto(const glm::vec3& pos, std::shared_ptr<const Scrb_NpcStats> def = definicion(),
                         NPC_Class clase = NPC_Class::Zombie) {
        Scr_BasicNPC& n = npc(pos, clase, std::move(def));
        // With no speed of its own the NPC keeps its starting distance, so the range cases depend
        // on placement alone.
        n.moveSpeed = 0;
        return n;
    }
    // Counts exact name matches in a list such as the one disparos() returns, which shows whether
    // a trigger fired once or repeatedly.
    static int cuenta(const std::vector<std::string>& v, const char* nombre) {
        return static_cast<int>(std::count(v.begin(), v.end(), nombre));
    }
};

TEST_F(CombatTest, ABiteNeedsTheTargetWithinTheAttackRange) {
    struct Caso {
        float distancia;
        bool muerde;
    };
    // The agent sets the NPC on the mesh a little above the floor: the cases keep clear of the edge.
    for (const Caso c : {Caso{1.5f, true}, Caso{1.9f, true}, Caso{2.2f, false}}) {
        Scr_PlayerStats& p = jugador({0, 0, c.distancia});
        quieto({0, 0, 0});
        stepSeconds(kTrasSalir);
        EXPECT_EQ(p.healthPlayer, c.muerde ? 90 : 100) << c.distancia;
        // Both sides are removed and one frame is stepped before the next case; otherwise an
        // earlier pair would still be in reach of the new one.
        for (auto& n : RegistrosNpc::AllNPCs) engine::destroy(n->gameObject());
        engine::destroy(p.gameObject());
        stepFrames(1);
    }
}

// One NPC is followed through two bites: 90 at 1.35 s, still 90 at 2.25 s, and 80 by 2.65 s.
TEST_F(CombatTest, BitesComeOncePerCooldownAndReachThePlayerBeforeWhatItCarries) {
    Scr_PlayerStats& p = jugador({0, 0, 1.5f});
    // An enemy plant carried by the player is not what the bite reaches.
    engine::GameObject& hijo = engine::GameObject::create("Maceta");
    hijo.transform().setParent(&p.transform(), false);
    Scr_Plant& llevada = hijo.addComponent<Scr_Plant>();
    auto datos = std::make_shared<Scrb_PlantData>();
    llevada.data = datos;
    Scr_BasicNPC& z = quieto({0, 0, 0});
    stepSeconds(kTrasSalir);
    EXPECT_EQ(p.healthPlayer, 90);
    // Compared with the definition's health, so the check holds whatever that default is.
    EXPECT_EQ(llevada.currentHealth, datos->health);
    EXPECT_EQ(cuenta(disparos(z), "EatTrigger"), 1);
    stepSeconds(0.9);
    EXPECT_EQ(p.healthPlayer, 90);
    stepSeconds(0.4);  // fireRate 1 s, then the next tick
    EXPECT_EQ(p.healthPlayer, 80);
}

// One attacker meets three victims in turn, an NPC, a plant and a mine, and each is removed before
// the next appears so that it cannot draw the bites.
TEST_F(CombatTest, BitesReachEnemyNpcsAndPlantsButNeverAMine) {
    // Scanned candidates count only for an NPC already heading somewhere: a far zone.
    engine::GameObject& zona = engine::GameObject::create("Zona");
    zona.transform().setPosition({50, 0, 50});
    Scr_BasicNPC::SetZonaAtraccion(&zona.transform());
    Scr_BasicNPC& z = quieto({0, 0, 0});
    Scr_BasicNPC& enemigo = quieto({1.5f, 0, 0}, definicion(), NPC_Class::Plant);
    stepSeconds(kTrasSalir + 0.6);
    // Only a loss of health is required, because the number of bites that fit in the window is not
    // what this case is about.
    EXPECT_LT(enemigo.currentHealth, 100);
    engine::destroy(enemigo.gameObject());
    stepFrames(1);

    Scr_Plant& atacante = planta({-1.5f, 0, 0});
    stepSeconds(1.5);
    EXPECT_LT(atacante.currentHealth, 100);
    engine::destroy(atacante.gameObject());
    RegistrosNpc::UnregisterPot(atacante);
    stepFrames(1);

    Scr_Plant& mina = planta({0, 0, 1.5f}, PlantType::Mine);
    stepSeconds(2.0);
    // Shows that the mine really was the chosen target, without which its full health would prove
    // nothing.
    EXPECT_EQ(z.currentTarget.get(), &mina.transform());
    EXPECT_EQ(mina.currentHealth, 100);
}

// Both times are set to 0, so what is measured is the built-in minimum of each phase.
TEST_F(CombatTest, AChargeLastsAtLeastItsMinimumAndRecoversAtLeastItsPause) {
    auto def = definicion(NPC_Weapon::charge);
    def->chargeDuration = 0;
    def->chargeRecoveryTime = 0;
    // The player stands 5 m away, inside this range of 6, so the charge starts; the NPC has no
    // speed and does not close the distance.
    def->chargeRange = 6;
    def->chargeDamage = 30;
    jugador({0, 0, 5});
    Scr_BasicNPC& c = quieto({0, 0, 0}, def);
    ASSERT_TRUE(stepUntil([&] { return c.isAttacking; }, 200));
    const double inicio = engine::Time::timeAsDouble();
    ASSERT_TRUE(stepUntil([&] { return !c.isAttacking; }, 200));
    // 0.15 s of charging, then 0.3 s of recovery.
    EXPECT_NEAR(engine::Time::timeAsDouble() - inicio, 0.45, 2.5 * frameTime());
    EXPECT_EQ(cuenta(disparos(c), "EmbestidaTrigger"), 1);
}

TEST_F(CombatTest, AChargeHitsOnlyAfterItsMinimumAndEndsWhenItsTargetGoes) {
    auto def = definicion(NPC_Weapon::charge);
    def->chargeDuration = 2;
    def->chargeRecoveryTime = 0.5f;
    Scr_PlayerStats& p = jugador({0, 0, 1});
    Scr_BasicNPC& c = quieto({0, 0, 0}, def);
    ASSERT_TRUE(stepUntil([&] { return c.isAttacking; }, 200));
    const double inicio = engine::Time::timeAsDouble();
    // The player is only 1 m away, yet 0.1 s is short of the 0.15 s minimum, so no hit may have
    // landed.
    stepSeconds(0.1);
    EXPECT_EQ(p.healthPlayer, 100);
    ASSERT_TRUE(stepUntil([&] { return p.healthPlayer < 100; }, 60));
    EXPECT_EQ(p.healthPlayer, 70);
    // The small margin absorbs floating-point rounding in the clock difference.
    EXPECT_GE(engine::Time::timeAsDouble() - inicio, 0.15 - 1e-6);

    // A second charge whose target goes: it ends at once and recovers.
    stepUntil([&] { return !c.isAttacking; }, 200);
    stepUntil([&] { return c.isAttacking; }, 200);
    const double segunda = engine::Time::timeAsDouble();
    // The target goes right after the charge begins, so the time left should be the 0.5 s recovery
    // and not the 2 s charge. The tolerance of 2.5 frames allows for start and end being noticed
    // only on frame boundaries.
    engine::destroy(p.gameObject());
    ASSERT_TRUE(stepUntil([&] { return !c.isAttacking; }, 200));
    EXPECT_NEAR(engine::Time::timeAsDouble() - segunda, 0.5, 2.5 * frameTime());
}

TEST_F(CombatTest, AChargeEndingInsideASlowKeepsTheSlowAndOneEndingAfterItDoesNot) {
    auto def = definicion(NPC_Weapon::charge);
    def->chargeDuration = 0.6f;
    def->chargeSpeed = 12;
    jugador({0, 0, 5});
    // Uses npc() instead of quieto() because the agent's speed is what is compared, and a base
    // speed of 0 would make half speed and full speed equal.
    Scr_BasicNPC& c = npc({0, 0, 0}, NPC_Class::Zombie, def);
    ASSERT_TRUE(stepUntil([&] { return c.isAttacking; }, 200));
    c.Ralentizar(0.5f, 0.2f);  // ends during the charge
    // After 0.7 s both the 0.2 s slow and the 0.6 s charge are over, so neither the halved speed
    // nor the charge speed of 12 may remain.
    stepSeconds(0.7);
    ASSERT_FALSE(c.slowCoroutine);
    EXPECT_FLOAT_EQ(c.agent->speed, c.baseMoveSpeed);

    stepUntil([&] { return !c.isAttacking; }, 200);
    stepUntil([&] { return c.isAttacking; }, 200);
    // Here the charge ends with the slow still running, so the speed must return to half the base
    // and not to the full base.
    c.Ralentizar(0.5f, 5);  // outlasts it
    stepSeconds(0.7);
    EXPECT_FLOAT_EQ(c.agent->speed, c.baseMoveSpeed * 0.5f);
}

// With a fuse of 0.5 s, the player is unhurt at 0.45 s and has lost the full 50 at 0.55 s.
TEST_F(CombatTest, AnExploderBlastsAfterItsFusePaysAndGoesAtOnce) {
    auto def = definicion(NPC_Weapon::explosive);
    def->explosionDelay = 0.5f;
    def->explosionRadius = 3;
    def->explosionDamage = 50;
    Scr_PlayerStats& p = jugador({0, 0, 1.5f});
    // The ally stands 1 m from the blast, well inside its radius of 3, so only its side can spare
    // it.
    Scr_BasicNPC& aliado = quieto({0, 0, -1}, definicion());
    Scr_BasicNPC& e = quieto({0, 0, 0}, def);
    ASSERT_TRUE(stepUntil([&] { return e.isAttacking; }, 200));
    stepSeconds(0.45);
    EXPECT_EQ(p.healthPlayer, 100);
    // The reference turns empty once the object is destroyed, so removal can be checked without
    // touching the dead object.
    const engine::Ref<engine::GameObject> cuerpo = &e.gameObject();
    stepSeconds(0.1);
    EXPECT_EQ(p.healthPlayer, 50);
    EXPECT_EQ(aliado.currentHealth, 100);  // its own side is spared
    // The player did no damage, yet the explosion still credits it with the kill.
    EXPECT_EQ(p.killCount, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(cuerpo);
}

// The kill is counted when the damage lands, before the blast. The checks after the blast guard
// against the explosion counting the same NPC again.
TEST_F(CombatTest, AnExploderKilledDuringItsFuseStillBlastsAndCountsOnce) {
    auto def = definicion(NPC_Weapon::explosive);
    Scr_PlayerStats& p = jugador({0, 0, 1.5f});
    Scr_BasicNPC& e = quieto({0, 0, 0}, def);
    ASSERT_TRUE(stepUntil([&] { return e.isAttacking; }, 200));
    EXPECT_TRUE(e.TakeDamage(1000, true));
    EXPECT_EQ(kills, 1);
    stepSeconds(0.6);
    EXPECT_EQ(p.healthPlayer, 50);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(p.killCount, 1);
}

TEST_F(CombatTest, DamageAndHealFollowTheirLimits) {
    Scr_BasicNPC& n = quieto({0, 0, 0}, definicion(NPC_Weapon::melee, 80));
    // One frame lets the NPC take its health from the definition before anything is compared.
    stepFrames(1);
    EXPECT_EQ(n.currentHealth, 80);  // from the definition
    // Negative damage is ignored and does not heal; a negative heal below likewise does no harm,
    // so 80 less 30 stays at 50.
    EXPECT_FALSE(n.TakeDamage(-50, true));
    EXPECT_EQ(n.currentHealth, 80);
    EXPECT_FALSE(n.TakeDamage(30, true));
    n.Heal(-10);
    EXPECT_EQ(n.currentHealth, 50);
    // Healing stops at the definition's maximum: 50 plus 1000 gives 80.
    n.Heal(1000);
    EXPECT_EQ(n.currentHealth, 80);
    EXPECT_TRUE(n.TakeDamage(80, true));  // exactly 0 kills
    EXPECT_EQ(n.currentHealth, 0);
    // Hitting a dead NPC reports no kill, and healing cannot bring it back.
    EXPECT_FALSE(n.TakeDamage(5, true));
    n.Heal(10);
    EXPECT_EQ(n.currentHealth, 0);
}

TEST_F(CombatTest, ABurnTicksEveryIntervalAndARepeatRestartsIt) {
    Scr_BasicNPC& n = quieto({0, 0, 0});
    stepFrames(1);
    // Five damage every 0.5 s for 2 s makes four ticks, 20 in all. The first comes after a full
    // interval, so health is untouched at 0.45 s.
    n.AplicarQuemadura(5, 0.5f, 2);
    stepSeconds(0.45);
    EXPECT_EQ(n.currentHealth, 100);
    stepSeconds(1.6);
    EXPECT_EQ(n.currentHealth, 80);  // ticks at 0.5, 1, 1.5 and 2 s
    stepSeconds(1.0);
    EXPECT_EQ(n.currentHealth, 80);

    n.AplicarQuemadura(5, 0.5f, 2);
    // Two ticks land before the restart, taking 10, and the new burn takes its full 20, leaving
    // 50. If the old burn kept running too, its two remaining ticks would bring this to 40.
    stepSeconds(1.2);
    n.AplicarQuemadura(5, 0.5f, 2);  // starts counting again
    stepSeconds(2.1);
    EXPECT_EQ(n.currentHealth, 80 - 10 - 20);

    // An interval of zero or less would never let time advance between ticks. NaN compares false
    // with everything, so a simple test for zero or less would miss it.
    for (float intervalo : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        n.AplicarQuemadura(5, intervalo, 1);
        EXPECT_FALSE(n.quemaduraCoroutine) << intervalo;
    }
}

TEST_F(CombatTest, FreezeCancelsASlowAndASlowIsRefusedWhileFrozen) {
    Scr_BasicNPC& n = npc({0, 0, 0});
    stepFrames(1);
    n.Ralentizar(0.5f, 10);
    EXPECT_FLOAT_EQ(n.agent->speed, n.baseMoveSpeed * 0.5f);
    // Freezing restores the base speed and halts the agent through isStopped, so no trace of the
    // cancelled slow returns at the thaw.
    n.Freeze(1);
    EXPECT_FALSE(n.slowCoroutine);
    EXPECT_FLOAT_EQ(n.agent->speed, n.baseMoveSpeed);
    EXPECT_TRUE(n.isFrozen);
    EXPECT_TRUE(n.agent->isStopped);
    n.Ralentizar(0.5f, 10);
    EXPECT_FALSE(n.slowCoroutine);
    stepSeconds(1.1);
    EXPECT_FALSE(n.isFrozen);
    EXPECT_FALSE(n.agent->getComponent<engine::Animator>()->getBool("Frozen"));

    // Factors that are not finite are refused outright, while a finite one beyond the range is
    // clamped.
    for (float f : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        n.Ralentizar(f, 1);
        EXPECT_FALSE(n.slowCoroutine);
    }
    // The factor is the share of speed taken away: 0.5 leaves half, and 2 would go below zero, so
    // it is held at 0.
    n.Ralentizar(2, 1);  // clamped: stands still
    EXPECT_FLOAT_EQ(n.agent->speed, 0);
}

// The NPC dies during a 0.5 s freeze, and at 0.6 s the thaw is past. The body is still there to
// inspect, since it stays two seconds without a death animation.
TEST_F(CombatTest, TheEndOfAFreezeNeverSetsADeadNpcWalking) {
    Scr_BasicNPC& n = npc({0, 0, 0});
    stepSeconds(kTrasSalir);
    n.Freeze(0.5f);
    n.TakeDamage(1000, true);
    stepSeconds(0.6);
    EXPECT_TRUE(n.agent->isStopped);
}

TEST_F(CombatTest, DeactivatingEndsTheEffectsCleanly) {
    Scr_BasicNPC& n = npc({0, 0, 0});
    stepFrames(1);
    n.Freeze(5);
    n.AplicarQuemadura(5, 0.5f, 5);
    // Deactivation must clear both effects at once, before any further frame is stepped.
    n.gameObject().setActive(false);
    EXPECT_FALSE(n.isFrozen);
    EXPECT_FALSE(n.quemaduraCoroutine);
    n.gameObject().setActive(true);
    // A burn that resumed would have ticked within this second, so full health shows it did not.
    stepSeconds(1.0);
    EXPECT_EQ(n.currentHealth, 100);
    EXPECT_FALSE(n.isFrozen);
}

TEST_F(CombatTest, TheAuraSpeedsUpAlliesWithinItsRadiusForItsDuration) {
    auto aura = definicion();
    aura->hasSpeedAura = true;
    aura->auraRadius = 6;
    // A second pulse is not due during the 5.1 s this test runs, so the buff can be seen to
    // expire.
    aura->auraInterval = 8;
    aura->auraSpeedMultiplier = 1.5f;
    aura->auraBuffDuration = 4;
    quieto({0, 0, 0}, aura);
    // Placed exactly on the radius of 6, so the edge counts as inside; the next ally, at 6.5, is
    // outside.
    Scr_BasicNPC& cerca = npc({6, 0, 0});
    Scr_BasicNPC& lejos = npc({6.5f, 0, 0});
    Scr_BasicNPC& enemigo = npc({0, 0, 3}, NPC_Class::Plant);
    stepSeconds(1.1);
    EXPECT_FLOAT_EQ(cerca.agent->speed, cerca.baseMoveSpeed * 1.5f);
    EXPECT_FLOAT_EQ(lejos.agent->speed, lejos.baseMoveSpeed);
    EXPECT_FLOAT_EQ(enemigo.agent->speed, enemigo.baseMoveSpeed);
    // The pulse came within the first 1.1 s and the buff lasts 4 s, so by 5.1 s the speed is back
    // to the base.
    stepSeconds(4.0);
    EXPECT_FLOAT_EQ(cerca.agent->speed, cerca.baseMoveSpeed);
}

TEST_F(CombatTest, DeathRaisesItsEventOnceCreditsTheKillAndGoesAfterItsAnimation) {
    Scr_PlayerStats& p = jugador({30, 0, 30});
    Scr_BasicNPC& n = quieto({0, 0, 0});
    // A clip of 0.8 s: the body must still exist at 0.7 s and be gone at 0.9 s.
    n.deathAnims = {{"Morir", 0.8f}};
    std::vector<std::string> orden;
    // Records both counters at the moment the event is raised, which is how the order of
    // crediting, event and report becomes visible.
    n.OnDeath.add(
        [&] { orden.push_back("OnDeath:" + std::to_string(p.killCount) + "," + std::to_string(kills)); });
    stepFrames(1);
    const engine::Ref<engine::GameObject> cuerpo = &n.gameObject();
    EXPECT_TRUE(n.TakeDamage(100, true));
    // The second blow changes nothing, and the single entry in orden shows that the event was not
    // raised again.
    EXPECT_FALSE(n.TakeDamage(100, true));
    // The kill is credited before the death event, and reported to the wave manager after it.
    EXPECT_EQ(orden, std::vector<std::string>{"OnDeath:1,0"});
    EXPECT_EQ(kills, 1);
    // Listeners are dropped after the event, so nothing they captured stays attached to the body
    // while it waits for removal.
    EXPECT_TRUE(n.OnDeath.empty());
    // The true argument includes inactive children, so no collider of the body may stay enabled.
    for (engine::Collider* c : n.gameObject().getComponentsInChildren<engine::Collider>(true))
        EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(n.isInvoking());
    stepSeconds(0.7);
    EXPECT_TRUE(cuerpo);
    stepSeconds(0.2);
    EXPECT_FALSE(cuerpo);
}

// No clip is set, so the fallback delay applies: the body is present at 1.9 s and gone by 2.1 s.
TEST_F(CombatTest, WithoutADeathAnimationTheBodyStaysTwoSeconds) {
    Scr_BasicNPC& n = quieto({0, 0, 0});
    stepFrames(1);
    const engine::Ref<engine::GameObject> cuerpo = &n.gameObject();
    n.TakeDamage(100, false);
    stepSeconds(1.9);
    EXPECT_TRUE(cuerpo);
    stepSeconds(0.2);
    EXPECT_FALSE(cuerpo);
}

}  // namespace
