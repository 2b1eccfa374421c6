// The legacy enemy's chase, aggro, blind phase, patrol and contact hits, and the minimal boss.
#include <gtest/gtest.h>

#include "ai/Scr_BossZombie.h"
#include "ai/Scr_Enemy.h"
#include "combat/Health.h"
#include "engine/physics/rigid_body.h"
#include "npc_fixture.h"

namespace {

// Both builders return references to live components, so a test can change fields such as
// followToTarget after building and before its first step.
class LegacyEnemyTest : public npc_test::NpcFixture {
protected:
    // Passing false for conAgente builds an enemy with no NavMeshAgent, which leaves its agent
    // reference empty.
    Scr_Enemy& enemigo(const glm::vec3& pos, bool conAgente = true) {
        engine::GameObject& o = engine::GameObject::create("Enemigo");
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize({1, 2, 1});
        if (conAgente) o.addComponent<engine::NavMeshAgent>();
        o.addComponent<Health>().tipoDeEntidad = Health::EntityType::IA;
        return o.addComponent<Scr_Enemy>();
    }
    // A "Player" object, with the generic health the contact hits go to unless asked otherwise.
    engine::GameObject& blanco(const glm::vec3& pos, bool conSalud = true) {
        engine::GameObject& o = engine::GameObject::create("Jugador");
        o.tag = "Player";
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize({1, 2, 1});
        if (conSalud) o.addComponent<Health>();
        return o;
    }
    // Needs an object that has a Health: a player built with conSalud false would be a null
    // dereference here until one is added.
    static float salud(const engine::GameObject& o) { return o.getComponent<Health>()->currentHealth; }
    // Only for enemies built with an agent, since the reference is followed unchecked.
    static glm::vec3 destino(const Scr_Enemy& e) { return e.agent->destination(); }
};

TEST_F(LegacyEnemyTest, ContactHitsComeAtLeastTheirCooldownApartAndOnlyToAHealth) {
    // One unit away, within contact distance, but with no Health to receive a hit.
    engine::GameObject& j = blanco({0, 0, 1}, false);
    Scr_Enemy& e = enemigo({0, 0, 0});
    stepSeconds(1.5);
    EXPECT_FALSE(log().contains("¡Enemigo atacó por proximidad!")) << "nothing to hurt";
    // The cooldown never restarted: the first hit lands at once.
    j.addComponent<Health>();
    stepFrames(1);
    EXPECT_EQ(salud(j), 90);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "¡Enemigo atacó por proximidad!"));
    // The wait is measured from the enemy's own record of the first hit, not from when the test
    // noticed it.
    const float primero = e.lastDamageTime;
    ASSERT_TRUE(stepUntil([&] { return salud(j) < 90; }, 200));
    EXPECT_GE(engine::Time::time() - primero, e.damageCooldown);
    // Hits land on whole frames, so the second may come slightly after the cooldown; 0.05 s is the
    // slack allowed.
    EXPECT_LT(engine::Time::time() - primero, e.damageCooldown + 0.05f);
    EXPECT_EQ(salud(j), 80);
}

TEST_F(LegacyEnemyTest, ItFirstPicksAPatrolPointAndSeesAPlayerInRangeAtTheFirstSearch) {
    engine::GameObject& j = blanco({5, 0, 0});
    Scr_Enemy& e = enemigo({0, 0, 0});
    const float inicio = engine::Time::time();
    stepFrames(1);
    EXPECT_FALSE(e.target);
    EXPECT_TRUE(e.agent->hasPath() || e.agent->pathPending()) << "the first frame patrols";
    EXPECT_GT(glm::distance(destino(e), j.transform().position()), 0.5f);
    ASSERT_TRUE(stepUntil([&] { return static_cast<bool>(e.target); }, 40));
    // The target may not appear before half a second has passed; the small tolerance absorbs float
    // rounding in the summed time.
    EXPECT_GE(engine::Time::time() - inicio, 0.5f - 1e-3f);
    EXPECT_LT(glm::distance(destino(e), j.transform().position()), 0.5f);
}

TEST_F(LegacyEnemyTest, ABulletSetsItChasingBeyondItsSightForTheAggroThenItIsBlindForAMoment) {
    // The two start 30 apart, well beyond the enemy's sight.
    engine::GameObject& j = blanco({10, 0, 0});
    Scr_Enemy& e = enemigo({-20, 0, 0});
    stepSeconds(1);
    EXPECT_FALSE(e.isAggro);
    EXPECT_GT(glm::distance(destino(e), j.transform().position()), 1.0f) << "out of sight: it patrols";

    // A bullet's trigger touches it.
    engine::GameObject& bala = engine::GameObject::create("Bala");
    bala.tag = "Bullet";
    bala.transform().setPosition(e.transform().position());
    engine::SphereCollider& s = bala.addComponent<engine::SphereCollider>();
    s.setRadius(0.2f);
    s.isTrigger = true;
    // Kinematic, so gravity does not pull it off the enemy before the trigger is reported.
    bala.addComponent<engine::RigidBody>().isKinematic = true;
    ASSERT_TRUE(stepUntil([&] { return e.isAggro; }, 10));
    // Removed after one touch, so the times below count from a single aggro.
    engine::destroy(bala);
    EXPECT_EQ(e.target.get(), &j.transform());
    // Together with the 0.3 s step further down this brackets the end of the aggro: still on at
    // about 4.8 s, over by about 5.1 s.
    stepSeconds(4.8);
    EXPECT_TRUE(e.isAggro);
    EXPECT_LT(glm::distance(destino(e), j.transform().position()), 0.5f);
    // From 30 apart, the gap must fall below 20 yet stay above detectionRadius, so sight alone
    // cannot explain the chase.
    const float d = glm::distance(e.transform().position(), j.transform().position());
    EXPECT_LT(d, 20) << "it walked after the player";
    EXPECT_GT(d, e.detectionRadius) << "and the player is still out of its sight";

    stepSeconds(0.3);
    EXPECT_FALSE(e.isAggro);
    EXPECT_TRUE(e.isBlind);
    EXPECT_FALSE(e.target);
    stepSeconds(1);
    EXPECT_FALSE(e.isBlind);

    // A hit damages its own health and starts the aggro again.
    e.ProcessHit(30);
    EXPECT_EQ(salud(e.gameObject()), 70);
    EXPECT_TRUE(e.isAggro);
    EXPECT_EQ(e.target.get(), &j.transform());
}

TEST_F(LegacyEnemyTest, WithoutFollowingItPatrolsPastAPlayerInRangeButStillHitsIt) {
    engine::GameObject& j = blanco({0, 0, 1.2f});
    Scr_Enemy& e = enemigo({0, 0, 0});
    e.followToTarget = false;
    e.waitTime = 0.5f;
    stepSeconds(1.2);
    // The player stands only 1.2 away, so the margin is small: it just rules out the player's own
    // position as the destination.
    EXPECT_GT(glm::distance(destino(e), j.transform().position()), 0.1f);
    EXPECT_TRUE(e.agent->hasPath() || e.agent->pathPending());
    EXPECT_LT(salud(j), 100);
}

TEST_F(LegacyEnemyTest, WithoutAPlayerItWarnsAndStandsAndWithoutAnAgentItStillHits) {
    Scr_Enemy& solo = enemigo({-10, 0, 0});
    stepSeconds(4);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Player"));
    EXPECT_FALSE(solo.agent->hasPath());
    EXPECT_LT(glm::distance(solo.transform().position(), glm::vec3(-10, 0, 0)), 0.2f);

    // This player is about 20 from the first enemy, too far for it to see, and 1 from the
    // agentless one built next.
    engine::GameObject& j = blanco({10, 0, 1});
    Scr_Enemy& sinAgente = enemigo({10, 0, 0}, false);
    stepSeconds(1.1);
    EXPECT_LT(salud(j), 100);
    EXPECT_FALSE(sinAgente.agent);
    EXPECT_TRUE(solo.agent->hasPath() || solo.agent->pathPending()) << "a player appeared: it patrols";
}

TEST_F(LegacyEnemyTest, TheBossTakesItsNumbersAndWalksAfterThePlayerOnlyWhenAskedTo) {
    engine::GameObject& j = blanco({10, 0, 10});
    auto def = std::make_shared<Scrb_BossZombie>();
    def->health = 900;
    def->velocity = 5;
    // Fields are set after the component is added but before any step, so the boss has its data
    // and follow flag by its first frame.
    auto jefe = [&](bool seguir, std::shared_ptr<const Scrb_BossZombie> d) -> Scr_BossZombie& {
        engine::GameObject& o = engine::GameObject::create("Jefe");
        o.transform().setPosition({-10, 0, -10});
        o.addComponent<engine::NavMeshAgent>();
        Scr_BossZombie& b = o.addComponent<Scr_BossZombie>();
        b.isFollow = seguir;
        b.bossData = std::move(d);
        return b;
    };
    Scr_BossZombie& quieto = jefe(false, def);
    Scr_BossZombie& sigue = jefe(true, def);
    Scr_BossZombie& sinDatos = jefe(true, nullptr);
    stepSeconds(2);
    EXPECT_EQ(sigue.health, 900);
    EXPECT_EQ(sigue.velocity, 5);
    EXPECT_EQ(sigue.agent->speed, 5);
    EXPECT_EQ(sigue.playerTransform.get(), &j.transform());
    EXPECT_FALSE(quieto.agent->hasPath());
    EXPECT_LT(glm::distance(sigue.agent->destination(), j.transform().position()), 0.5f);
    // At speed 5, two seconds cover at most about 10 of the roughly 28 units to the player, so
    // more than 5 shows real walking without expecting arrival.
    EXPECT_GT(glm::distance(sigue.transform().position(), glm::vec3(-10, 0, -10)), 5.0f);
    EXPECT_FALSE(sinDatos.agent->hasPath());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[Scr_BossZombie]"));

    // Cleared so that the warning checked below can only come from after the player was removed.
    log().clear();
    engine::destroy(j);
    // One frame lets the destruction take effect before the new boss looks for a player.
    stepFrames(1);
    Scr_BossZombie& solo = jefe(true, def);
    stepSeconds(1);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Player"));
    EXPECT_FALSE(solo.agent->hasPath());
}

}  // namespace
