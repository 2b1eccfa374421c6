// Planted defenders: each kind's behaviour (lead, burst, melee, heal, bomb, freezer, mine), whom they see,
// damage, burn and death.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/io/definition_assets.h"
#include "engine/math/rotation.h"
#include "plant_fixture.h"

namespace {

using plant_test::PlantFixture;

using PlantTest = PlantFixture;

// Notes where an NPC stands and how fast it goes after every other update of the frame, until the frame in
// which a bullet appears: what the plant saw when it fired.
class Testigo : public engine::Component {
public:
    HUERTO_COMPONENT(Testigo)
    int executionOrder() const override { return 1000; }
    // Reads as null once the NPC is destroyed, so update() tests it before asking for the
    // velocity.
    engine::Ref<Scr_BasicNPC> npc;
    glm::vec3 posicion{0.0f}, velocidad{0.0f};
    bool visto = false;
    // Overwrites its sample each frame and looks for a bullet only afterwards, so the frame that
    // latches `visto` is itself sampled. Testing for the bullet first would leave the values of
    // the frame before, one step short of what the aim was worked out from.
    void update() override {
        if (visto) return;
        posicion = transform().position();
        if (Scr_BasicNPC* n = npc.get()) velocidad = n->GetVelocity();
        visto = !engine::findAll<Scr_Bullet>().empty();
    }
};

// The expected lead is a single estimate: the flight time to where the zombie is now, times its
// velocity. At 10 m and a bullet speed of 20 that is 0.5 s, so a zombie walking at 4 m/s is aimed
// at 2 m ahead of itself. The second half repeats the shot at a standing player, with no lead term
// in the expectation.
TEST_F(PlantTest, AShooterLeadsAWalkingZombieByItsFlightTimeButAimsAtAPlayerWhereItStands) {
    auto d = datos(PlantType::Attacker);
    Scr_Plant& p = plantar(d);
    // Read once and used for both shots, which holds because the plant's turning leaves this point
    // in place.
    const glm::vec3 boca = p.spawnPoint->position();

    // The NPC's own thinking is switched off once it has started: the test walks its agent across.
    Scr_BasicNPC& z = npc({8, 0, -12});
    stepFrames(2);
    z.setEnabled(false);
    engine::NavMeshAgent& agente = *z.agent;
    agente.isStopped = false;
    agente.setDestination({8, 0, 14});
    Testigo& testigo = z.gameObject().addComponent<Testigo>();
    testigo.npc = &z;
    ASSERT_TRUE(stepUntil([&] { return tiros.size() == 1; }, 600));
    const glm::vec3 v = testigo.velocidad;
    ASSERT_GT(glm::length(v), 1.0f) << "the zombie is walking when the shot comes";
    // Measured to the zombie's own position; the 1 m raise goes into the aim point below and not
    // into the flight time.
    const float vuelo = glm::distance(boca, testigo.posicion) / d->bulletSpeed;
    const glm::vec3 guiada = glm::normalize(testigo.posicion + v * vuelo + glm::vec3(0, 1, 0) - boca);
    EXPECT_LT(glm::distance(tiros[0].direccion, guiada), 1e-3f);
    EXPECT_EQ(tiros[0].damage, d->damage);
    EXPECT_EQ(tiros[0].ownerClass, NPC_Class::Plant);
    EXPECT_EQ(cuenta(disparosDe(p), "isAttacking"), 1);
    // The zombie goes first, then a full `fireRate` passes, and only then is the list cleared, so
    // the next entry in `tiros` can only be a shot at the player.
    engine::destroy(z.gameObject());
    stepSeconds(d->fireRate);
    tiros.clear();

    Scr_PlayerStats& j = jugador({-3, 0, 4}, NPC_Class::Zombie);
    ASSERT_TRUE(stepUntil([&] { return !tiros.empty(); }, 200));
    // From a muzzle at (0, 0.5, 0) to the raised point (-3, 1, 4), this is the direction (-3, 0.5,
    // 4), normalized.
    const glm::vec3 directa = glm::normalize(j.transform().position() + glm::vec3(0, 1, 0) - boca);
    EXPECT_LT(glm::distance(tiros[0].direccion, directa), 1e-3f);
}

// Runs the registered templates and loaded definitions with their own bullets, not the fixture's,
// so `tiros` stays empty here and the zombie's health is the only evidence of a hit.
TEST_F(PlantTest, TheShippedShootersBulletsHurtTheZombieTheyAimAt) {
    content::registerPlantTemplates(eng());
    for (const char* nombre : {"tiradora", "rafaguera"}) {
        auto d = engine::DefinitionAssets::load<Scrb_PlantData>(nombre);
        ASSERT_TRUE(d && d->plantPrefab) << nombre;
        engine::GameObject& o = engine::instantiate(*d->plantPrefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        // Set before the first frame, because the plant reads its definition when it starts.
        o.getComponent<Scr_Plant>()->data = d;
        // With 1000 health the zombie outlives the first hit, so the loss can be compared with the
        // exact damage.
        Scr_BasicNPC& z = zombiQuieto({0, 0, 6}, 1000);
        stepFrames(1);
        ASSERT_EQ(z.currentHealth, 1000);
        // Stops in the first frame that shows a loss, so a single bullet is measured even for the
        // kind that fires in bursts.
        ASSERT_TRUE(stepUntil([&] { return z.currentHealth < 1000; }, 120)) << nombre;
        EXPECT_EQ(z.currentHealth, 1000 - d->damage) << nombre;
        // Both go, and a frame passes, so that the second shooter starts at the same spot without
        // the first one or its target.
        engine::destroy(o);
        engine::destroy(z.gameObject());
        stepFrames(1);
    }
}

// The player stands at (0, -0.5, 0); raised by 1 its aim point is (0, 0.5, 0), the muzzle itself.
// The difference is a zero vector, which has no direction to normalize, so the plant's forward
// must take its place.
TEST_F(PlantTest, AnAimPointOnTheMuzzleShootsAlongThePlantsForward) {
    Scr_Plant& p = plantar(datos(PlantType::Attacker));
    // The player stands so that its raised aim point is the muzzle itself.
    jugador(p.spawnPoint->position() - glm::vec3(0, 1, 0), NPC_Class::Zombie);
    ASSERT_TRUE(stepUntil([&] { return !tiros.empty(); }, 10));
    EXPECT_LT(glm::distance(tiros[0].direccion, p.transform().forward()), 1e-4f);
}

// While the target lives, the body turns on the level and the bullets also tilt up: from 0.5 to 1
// over about 7 m gives a y of roughly 0.07. Once it is gone the shots follow the level forward, so
// the direction tells which of the two ways a shot was aimed.
TEST_F(PlantTest, ABurstTurnsToItsTargetAndFiresTheRestStraightAheadOnceTheTargetIsGone) {
    auto d = datos(PlantType::AutoAttacker);
    d->burstCount = 5;
    d->burstFireRate = 0.1f;
    Scr_Plant& p = plantar(d);
    Scr_PlayerStats& j = jugador({5, 0, 5}, NPC_Class::Zombie);
    ASSERT_TRUE(stepUntil([&] { return tiros.size() == 2; }, 60));
    EXPECT_TRUE(p.isAttacking);
    for (const auto& t : tiros) EXPECT_GT(t.direccion.y, 0.01f) << "aimed up at the player's chest";
    const glm::vec3 frente = p.transform().forward();
    EXPECT_LT(glm::distance(frente, glm::normalize(glm::vec3(1, 0, 1))), 1e-3f) << "turned at once";
    engine::destroy(j.gameObject());
    stepFrames(2);
    // Counted two frames after the removal, so shots that may still have been aimed at the player
    // are left out of the straight-ahead check.
    const std::size_t antes = tiros.size();
    stepSeconds(0.5);
    // At 0.1 s apart, the three shots left after the first two need about 0.3 s, so half a second
    // covers them. The count also proves that losing the target does not cut the burst short.
    ASSERT_EQ(tiros.size(), 5u);
    for (std::size_t i = antes; i < tiros.size(); ++i)
        EXPECT_LT(glm::distance(tiros[i].direccion, frente), 1e-3f) << "shot " << i;
    EXPECT_TRUE(p.isAttacking) << "the cooldown after the burst";
    stepSeconds(d->burstCooldown);
    EXPECT_FALSE(p.isAttacking);
}

TEST_F(PlantTest, AShooterWithoutAShootPointLogsTheErrorAndFiresNothing) {
    for (PlantType tipo : {PlantType::Attacker, PlantType::AutoAttacker}) {
        // Emptied in each round; otherwise the second kind would pass on the error logged by the
        // first.
        log().clear();
        Scr_Plant& p = plantar(datos(tipo), {0, 0, 0}, false);
        Scr_PlayerStats& j = jugador({0, 0, 4}, NPC_Class::Zombie);
        stepFrames(2);
        EXPECT_TRUE(tiros.empty());
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, "ShootPoint no encontrado"));
        // The burst ends at once and tries again in the next frame; the single shot waits its pause.
        EXPECT_EQ(p.isAttacking, tipo == PlantType::Attacker) << static_cast<int>(tipo);
        engine::destroy(p.gameObject());
        engine::destroy(j.gameObject());
        stepFrames(1);
    }
}

TEST_F(PlantTest, AMeleePlantBitesTheZombieInReachOncePerCooldown) {
    auto d = datos(PlantType::Melee);
    d->meleeDamage = 20;
    d->meleeCooldown = 1;
    Scr_Plant& p = plantar(d);
    Scr_BasicNPC& cerca = zombiQuieto({1.5f, 0, 0});
    Scr_BasicNPC& lejos = zombiQuieto({-5, 0, 0});
    // As near as the bitten zombie, so only its class can spare it.
    Scr_BasicNPC& amigo = npc({0, 0, 1.5f}, NPC_Class::Plant);
    amigo.moveSpeed = 0;
    stepFrames(2);
    EXPECT_EQ(cerca.currentHealth, 80);
    stepSeconds(0.9);
    EXPECT_EQ(cerca.currentHealth, 80);
    stepSeconds(0.2);
    EXPECT_EQ(cerca.currentHealth, 60);
    EXPECT_EQ(lejos.currentHealth, 100);
    EXPECT_EQ(amigo.currentHealth, 100);
    EXPECT_EQ(cuenta(disparosDe(p), "isAttacking"), 2);
}

// The first heal comes after a whole interval, not on planting. The hurt player goes from 95 to
// 100 and not to 105, and the ally goes from 50 to 60 and then 70.
TEST_F(PlantTest, AHealerTopsUpItsSideBelowFullAndNeverAboveIt) {
    auto d = datos(PlantType::Healer);
    d->healAmount = 10;
    d->healInterval = 2;
    plantar(d);
    Scr_PlayerStats& herido = jugador({1, 0, 0}, NPC_Class::Plant);
    Scr_PlayerStats& sano = jugador({-1, 0, 0}, NPC_Class::Plant);
    Scr_PlayerStats& zombi = jugador({0, 0, 1}, NPC_Class::Zombie);
    Scr_BasicNPC& aliado = npc({0, 0, -1.5f}, NPC_Class::Plant);
    Scr_BasicNPC& lejano = npc({0, 0, -9}, NPC_Class::Plant);
    aliado.moveSpeed = lejano.moveSpeed = 0;
    // Hurt once they have started, which fills them up.
    stepFrames(1);
    herido.healthPlayer = 95;
    zombi.healthPlayer = 40;
    aliado.currentHealth = lejano.currentHealth = 50;
    // A heal cut off at the maximum would still read 100, so the health value alone could not show
    // that the player was skipped; the change event can.
    int cambiosSano = 0;
    sano.OnHealthChanged.add([&] { ++cambiosSano; });

    stepSeconds(1.8);
    EXPECT_EQ(herido.healthPlayer, 95);
    stepSeconds(0.2);
    EXPECT_EQ(herido.healthPlayer, 100);
    EXPECT_EQ(sano.healthPlayer, 100);
    EXPECT_EQ(cambiosSano, 0) << "a player at full health is left alone";
    EXPECT_EQ(zombi.healthPlayer, 40);
    EXPECT_EQ(aliado.currentHealth, 60);
    EXPECT_EQ(lejano.currentHealth, 50);
    stepSeconds(2);
    EXPECT_EQ(herido.healthPlayer, 100);
    EXPECT_EQ(aliado.currentHealth, 70);
}

// The blast takes 50 from the zombie at 3 m and the enemy player at 3.5 m, both within the range
// of 4, and spares the friend at 2 m. `isAttacking` then holds through the 1 s delay, until sleep
// replaces it.
TEST_F(PlantTest, ABombGoesOffOnceAtTheZombieSideThenSleepsThroughTheNextZombie) {
    auto d = datos(PlantType::Bomb);
    d->explosionRange = 4;
    d->explosionDamage = 50;
    d->explosionToSleepDelay = 1;
    Scr_Plant& p = plantar(d);
    Scr_PlayerStats& amigo = jugador({-2, 0, 0}, NPC_Class::Plant);
    Scr_PlayerStats& enemigo = jugador({0, 0, 3.5f}, NPC_Class::Zombie);
    Scr_BasicNPC& z = zombiQuieto({3, 0, 0});
    stepFrames(2);
    EXPECT_EQ(z.currentHealth, 50);
    EXPECT_EQ(enemigo.healthPlayer, 50);
    EXPECT_EQ(amigo.healthPlayer, 100);
    EXPECT_TRUE(p.isAttacking);
    stepSeconds(1.05);
    EXPECT_TRUE(p.isSleeping);
    EXPECT_FALSE(p.isAttacking);

    // Well inside the blast range, so only the sleep can keep this zombie unhurt.
    Scr_BasicNPC& segundo = zombiQuieto({0, 0, -2});
    stepSeconds(2);
    EXPECT_EQ(segundo.currentHealth, 100);
    EXPECT_EQ(z.currentHealth, 50);
    EXPECT_EQ(disparosDe(p), (std::vector<std::string>{"Explotar", "Dormir"}));
    // Asleep, it can still be hurt and die.
    p.TakeDamage(1000);
    EXPECT_TRUE(p.IsDead());
}

// The freeze lasts 3 s and the cooldown 5 s, which leaves a gap: thawed at 3.1 s, frozen again at
// 5.1 s. The trigger count shows that nothing fired in between.
TEST_F(PlantTest, AFreezerFreezesTheZombieSideInReachOncePerCooldown) {
    auto d = datos(PlantType::Freezer);
    d->freezeRange = 5;
    d->freezeDuration = 3;
    d->freezeCooldown = 5;
    Scr_Plant& p = plantar(d);
    Scr_BasicNPC& z = zombiQuieto({3, 0, 0});
    Scr_PlayerStats& enemigo = jugador({0, 0, -3}, NPC_Class::Zombie);
    Scr_PlayerStats& amigo = jugador({0, 0, 3}, NPC_Class::Plant);
    stepFrames(2);
    EXPECT_TRUE(z.isFrozen);
    EXPECT_TRUE(enemigo.isFrozen);
    EXPECT_FALSE(amigo.isFrozen);
    stepSeconds(3.1);
    EXPECT_FALSE(z.isFrozen);
    EXPECT_EQ(cuenta(disparosDe(p), "isAttacking"), 1);
    stepSeconds(2);
    EXPECT_TRUE(z.isFrozen) << "again once the cooldown is over";
    EXPECT_EQ(cuenta(disparosDe(p), "isAttacking"), 2);
}

// The near zombie drops from 100 to 20. The mine takes its own death through the usual path: the
// event comes once, the "Death" trigger follows "Explotar", and the plant leaves the registry.
TEST_F(PlantTest, AMineBlastsTheZombiesInReachAndDiesWithIt) {
    auto d = datos(PlantType::Mine);
    d->mineRange = 2;
    d->mineDamage = 80;
    Scr_Plant& p = plantar(d);
    int muertes = 0;
    p.OnPlantDeath.add([&] { ++muertes; });
    Scr_BasicNPC& z = zombiQuieto({1.5f, 0, 0});
    Scr_BasicNPC& lejos = zombiQuieto({6, 0, 0});
    stepFrames(2);
    EXPECT_EQ(z.currentHealth, 20);
    EXPECT_EQ(lejos.currentHealth, 100);
    EXPECT_TRUE(p.IsDead());
    EXPECT_EQ(muertes, 1);
    EXPECT_EQ(disparosDe(p), (std::vector<std::string>{"Explotar", "Death"}));
    EXPECT_TRUE(RegistrosNpc::AllPots.empty());
}

TEST_F(PlantTest, OnlyAComponentOnTheCollidersOwnObjectMakesAnEnemy) {
    Scr_Plant& p = plantar(datos(PlantType::Attacker));
    // A zombie player whose only body is a child without stats.
    engine::GameObject& j = engine::GameObject::create("Jugador");
    // At this distance the shooter does attack a player whose collider and stats share an object,
    // so range cannot be the reason for its silence here.
    j.transform().setPosition({0, 0, 4});
    Scr_PlayerStats& stats = j.addComponent<Scr_PlayerStats>();
    stats.playerStatsData = std::make_shared<Scrb_PlayerStats>();
    stats.playerClass = NPC_Class::Zombie;
    engine::GameObject& cuerpo = engine::GameObject::create("Cuerpo");
    cuerpo.transform().setParent(&j.transform(), false);
    cuerpo.addComponent<engine::BoxCollider>().setSize({1, 2, 1});
    stepSeconds(1);
    EXPECT_FALSE(p.isAttacking);
    EXPECT_TRUE(tiros.empty());
}

// The first look comes about 3 s after planting: the pose is untouched at 2.9 s and has begun to
// change by 3.1 s. The chosen rotation turns about the vertical axis only.
TEST_F(PlantTest, WithNoEnemyThePlantLooksAroundWithinItsIdleAngle) {
    Scr_Plant& p = plantar(datos(PlantType::Attacker));
    p.idleLookAngle = 70;
    stepSeconds(2.9);
    EXPECT_EQ(p.transform().rotation(), glm::quat(1, 0, 0, 0));
    stepSeconds(0.2);
    const glm::vec3 e = engine::quatToEuler(p.targetRotation);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // Brings angles above 180 to their negative equal, so 300 counts as -60 and both sides are
    // held to the same limit.
    const float yaw = e.y > 180 ? e.y - 360 : e.y;
    EXPECT_LE(std::abs(yaw), 70.0f + 1e-3f);
    EXPECT_NE(p.transform().rotation(), glm::quat(1, 0, 0, 0));
}

// A hit of 60 leaves 40, then the burn takes 20 each half second: 20 left at 0.5 s, 0 at 1 s. The
// burn was given 10 s, yet the death is counted once.
TEST_F(PlantTest, DamageAndBurnKillOnceAndTheBodyGoesAfterItsDelay) {
    Scr_Plant& p = plantar(datos(PlantType::Healer));
    // Plants enter this registry when enabled and leave it when disabled or dead; enabling again
    // must add a single entry.
    EXPECT_EQ(RegistrosNpc::AllPots.size(), 1u);
    p.setEnabled(false);
    EXPECT_TRUE(RegistrosNpc::AllPots.empty());
    p.setEnabled(true);
    ASSERT_EQ(RegistrosNpc::AllPots.size(), 1u);

    p.TakeDamage(-30);
    EXPECT_EQ(p.currentHealth, 100) << "a negative amount is no heal";
    // The result tells whether the attack was taken: false for a negative amount, and below for a
    // plant already dead.
    EXPECT_FALSE(p.RecibirAtaque(-30, {}));
    EXPECT_EQ(p.currentHealth, 100);
    p.AplicarQuemadura(10, 0, 5);
    p.AplicarQuemadura(10, -1, 5);
    stepSeconds(1);
    EXPECT_EQ(p.currentHealth, 100) << "a burn that never advances is refused";

    int muertes = 0;
    p.OnPlantDeath.add([&] { ++muertes; });
    p.TakeDamage(60);
    p.AplicarQuemadura(20, 0.5f, 10);
    stepSeconds(0.45);
    EXPECT_EQ(p.currentHealth, 40);
    stepSeconds(0.6);
    EXPECT_EQ(p.currentHealth, 0);
    EXPECT_TRUE(p.IsDead());
    EXPECT_EQ(muertes, 1);
    EXPECT_TRUE(RegistrosNpc::AllPots.empty());
    EXPECT_FALSE(p.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(cuenta(disparosDe(p), "Death"), 1);
    EXPECT_FALSE(p.RecibirAtaque(10, {}));
    EXPECT_EQ(kills, 0) << "a plant's death reports no kill";
    // Turns false when the object is destroyed, which happens between about 1.65 and 1.85 s after
    // the death. From then on `p` must not be touched, so only `ref` and the local counter are
    // read.
    const engine::Ref<Scr_Plant> ref = &p;
    stepSeconds(1.6);
    EXPECT_TRUE(ref);
    stepSeconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(muertes, 1);
}

}  // namespace
