// The NPC brain fighting: strafe and kiting points, standing when it should, the hybrid weapon's switch,
// the pause after each attack, the random ability checks, and death with its order and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "brain_fixture.h"
#include "engine/core/time.h"
#include "support/allocation_counter.h"

namespace {

using brain_test::BrainFixture;
using brain_test::Cuerpo;

// Signed angle about world up from `a` to `b`, in degrees.
float anguloConSigno(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z));
}

float horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec3(b.x - a.x, 0, b.z - a.z));
}

class BrainMovementTest : public BrainFixture {};

TEST_F(BrainMovementTest, StrafePointsStayWithinReachAndTurnToTheirSideAndKitingBacksOff) {
    struct Case {
        float d;
        int lado;
        float radio;
    };
    // Reach 10: at 8 the point is 8 out, at 9.5 it is held to 9.
    const Case cases[] = {{8, 1, 8}, {8, -1, 8}, {9.5f, 1, 9}};
    const glm::vec3 objetivo(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " side " + std::to_string(c.lado));
        Scr_NpcBrain& b = cerebro({0, 0, -c.d});
        b.strafeDir = c.lado;
        stepFrames(1);
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 p = b.PuntoDeStrafe(objetivo, c.d);
            EXPECT_NEAR(horizontal(objetivo, p), c.radio, 0.05f);
            const float a = anguloConSigno({0, 0, -1}, p - objetivo) * static_cast<float>(c.lado);
            EXPECT_GE(a, 30.0f - 0.5f);
            EXPECT_LE(a, 70.0f + 0.5f);
        }
        engine::destroy(b.gameObject());
        stepFrames(1);
    }
    // At 3 from its target it backs off 4 farther out on the line from the target through itself.
    Scr_NpcBrain& b = cerebro({0, 0, -3});
    stepFrames(1);
    const glm::vec3 r = b.PuntoDeRetirada(objetivo);
    EXPECT_NEAR(r.x, 0.0f, 0.05f);
    EXPECT_NEAR(r.z, -7.0f, 0.05f);
}

TEST_F(BrainMovementTest, InRangeItWalksToStrafePointsBacksOffWhenCloseAndStandsWhenItShould) {
    Scr_PlayerStats& jugador = crearJugador({0, 0, 0}, NPC_Class::Plant, 100000);
    Scr_NpcBrain& b = cerebro({0, 0, -8}, NPC_Class::Zombie, Cuerpo().quieto());
    stepFrames(2);
    ASSERT_EQ(b.currentTarget.get(), &jugador.transform());
    EXPECT_FALSE(b.agent->updateRotation) << "while strafing it turns the body itself";
    EXPECT_NEAR(horizontal({0, 0, 0}, b.agent->destination()), 8.0f, 0.05f);
    const float a = std::fabs(anguloConSigno({0, 0, -1}, b.agent->destination()));
    EXPECT_GE(a, 29.5f);
    EXPECT_LE(a, 70.5f);
    // It keeps its point for up to strafeChangeInterval, then picks another.
    const glm::vec3 primero = b.agent->destination();
    stepSeconds(1.0);
    EXPECT_EQ(b.agent->destination(), primero);
    stepSeconds(0.3);
    EXPECT_NE(b.agent->destination(), primero);

    b.agent->warp({0, 0, -3});
    stepFrames(2);
    EXPECT_NEAR(b.agent->destination().z, -7.0f, 0.05f);
    EXPECT_NEAR(b.agent->destination().x, 0.0f, 0.05f);

    b.moverseEnCombate = false;
    stepFrames(1);
    EXPECT_TRUE(b.agent->isStopped);
    EXPECT_FALSE(ultimoBool(b, "isWalking"));
    // Out of reach it chases with the agent turning the body again.
    b.agent->warp({0, 0, -12});
    stepFrames(2);
    EXPECT_FALSE(b.agent->isStopped);
    EXPECT_TRUE(b.agent->updateRotation);
    EXPECT_NEAR(horizontal({0, 0, 0}, b.agent->destination()), 0.0f, 0.05f);
}

TEST_F(BrainMovementTest, AHybridOutOfAmmoClosesInWithItsMeleeAndSwitchesBackOnceTheTargetIsOutOfReach) {
    Scr_PlayerStats& blanco = crearJugador({0, 0, 8}, NPC_Class::Plant, 1000000);
    Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().conArma(hibrida(3, 4.0f, 2.0f)));
    Scr_WeaponController& w = *b.weaponController;
    stepFrames(2);
    ASSERT_TRUE(b.esHibridaMeleeWeapon);
    EXPECT_EQ(b.perfilWeaponIdx, 0);
    EXPECT_EQ(b.perfilMeleeIdx, 1);
    EXPECT_EQ(b.modoAtaque, Scr_NpcBrain::ModoAtaqueNPC::Distancia);
    EXPECT_EQ(b.CurrentAttackRange(), 10.0f);

    ASSERT_TRUE(stepUntil([&] { return b.modoAtaque == Scr_NpcBrain::ModoAtaqueNPC::Melee; }, 200));
    EXPECT_EQ(w.currentMagArr[0], 0);
    EXPECT_EQ(w.PerfilIndexActivo(), 1);
    EXPECT_EQ(b.CurrentAttackRange(), 2.0f);
    // In melee it walks in and stands there, striking.
    ASSERT_TRUE(stepUntil(
        [&] { return horizontal(b.transform().position(), blanco.transform().position()) <= 2.0f; }, 300));
    stepSeconds(0.5);
    EXPECT_TRUE(b.agent->isStopped);
    const auto t = disparos(b);
    EXPECT_NE(std::find(t.begin(), t.end(), "AtacarMelee"), t.end());

    // Reloaded, it keeps striking what stands in reach; it goes back to range once the target is beyond.
    ASSERT_TRUE(stepUntil([&] { return w.currentMagArr[0] == 3; }, 600));
    stepFrames(5);
    EXPECT_EQ(b.modoAtaque, Scr_NpcBrain::ModoAtaqueNPC::Melee);
    blanco.transform().setPosition(b.transform().position() + glm::vec3(0, 0, 6));
    stepFrames(1);
    EXPECT_EQ(b.modoAtaque, Scr_NpcBrain::ModoAtaqueNPC::Distancia);
    EXPECT_EQ(w.PerfilIndexActivo(), 0);
}

class BrainAttackTest : public BrainFixture {};

TEST_F(BrainAttackTest, EachAttackWaitsTheWeaponsRateAtLeastAFewHundredthsAndASecondWithoutAWeapon) {
    struct Case {
        const char* nombre;
        float fireRate;  // < 0: no weapon
        double espera;
    };
    const Case cases[] = {{"rate 0.5", 0.5f, 0.5}, {"rate 0.01", 0.01f, 0.05}, {"no weapon", -1, 1.0}};
    Scr_PlayerStats& jugador = crearJugador({0, 0, 5}, NPC_Class::Plant, 100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        std::shared_ptr<Scrb_WeaponData> arma;
        if (c.fireRate >= 0) {
            arma = rifle();
            arma->fireRate = c.fireRate;
        }
        Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().conArma(arma).quieto());
        b.moverseEnCombate = false;
        ASSERT_TRUE(stepUntil([&] { return b.isAttacking; }, 10));
        const double inicio = engine::Time::timeAsDouble();
        ASSERT_TRUE(stepUntil([&] { return !b.isAttacking; }, 200));
        EXPECT_NEAR(engine::Time::timeAsDouble() - inicio, c.espera, kDt + 1e-6);
        // The next attack follows in the same frame the pause ends.
        stepFrames(1);
        EXPECT_TRUE(b.isAttacking);
        engine::destroy(b.gameObject());
        stepFrames(1);
    }
    EXPECT_LT(jugador.healthPlayer, 100000) << "the armed ones' shots reached the player";
}

TEST_F(BrainAttackTest, AbilityChecksFireARandomAllowedSlotAtTheirChanceAndNeverWhileFrozen) {
    struct Case {
        const char* nombre;
        float chance;
        std::vector<int> permitidos;
        bool congelado;
        bool usa;
    };
    const Case cases[] = {{"sure", 1, {0, 1, 2}, false, true},
                          {"never", 0, {0, 1, 2}, false, false},
                          {"no slot allowed", 1, {}, false, false},
                          {"frozen", 1, {0, 1, 2}, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        Scr_NpcBrain& b = cerebro(
            {0, 0, 0}, NPC_Class::Zombie,
            Cuerpo().conHabilidades({Abilities::Modo_Hiper, Abilities::Modo_Hiper, Abilities::Modo_Hiper}));
        b.abilityCheckInterval = 1;
        b.abilityUseChance = c.chance;
        b.abilitySlotsDisponibles = c.permitidos;
        if (c.congelado) b.Freeze(3);
        stepSeconds(0.95);
        EXPECT_FALSE(b.abilitiesController->modoHiperActivo) << "not before the first check";
        stepSeconds(0.1);
        EXPECT_EQ(b.abilitiesController->modoHiperActivo, c.usa);
        EXPECT_FLOAT_EQ(b.agent->speed, c.usa ? 7.0f : 3.5f);
        engine::destroy(b.gameObject());
        stepFrames(1);
    }
}

TEST_F(BrainAttackTest, AStrafingKitingAttackingBrainAllocatesNothingFrameToFrame) {
    Scr_PlayerStats& jugador = crearJugador({0, 0, 0}, NPC_Class::Plant, 100000);
    crearNPC({0, 0, 9}, NPC_Class::Plant, 100000);
    // No animator: its call log grows to its cap on its own.
    Scr_NpcBrain& b = cerebro({0, 0, -8}, NPC_Class::Zombie, Cuerpo().sinAnimador());
    b.abilityCheckInterval = 0.5f;
    stepSeconds(2);
    ASSERT_EQ(b.currentTarget.get(), &jugador.transform());
    const long antes = testing_support::allocations;
    for (int i = 0; i < 6; ++i) {
        // Close in now and then, so it backs off as well as strafes.
        if (i % 2 == 0) b.agent->warp(glm::vec3(0, 0, -3));
        stepSeconds(0.5);
    }
    EXPECT_EQ(testing_support::allocations - antes, 0);
    EXPECT_FALSE(b.isDead);
}

class BrainDeathTest : public BrainFixture {};

TEST_F(BrainDeathTest, DeathCreditsPaysReportsRaisesSoundsAndGoesInOrder) {
    Scr_PlayerStats& p = crearJugador({30, 0, 30}, NPC_Class::Plant, 100);
    Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().conArma(rifle()));
    b.deathSounds = {engine::AudioClip::create("muerte", 1)};
    b.coinsReward = 15;
    std::vector<std::string> orden;
    b.OnDeath.add([&] {
        orden.push_back("OnDeath kills " + std::to_string(p.killCount) + " coins " + std::to_string(monedas) +
                        " reported " + std::to_string(kills) + " sounds " +
                        std::to_string(b.audioSource->oneShotsPlaying()));
    });
    stepFrames(2);
    const engine::Ref<engine::GameObject> cuerpo = &b.gameObject();
    EXPECT_FALSE(b.TakeDamage(-50, true));
    EXPECT_FALSE(b.TakeDamage(99, true));
    EXPECT_EQ(b.currentHealth, 1);
    EXPECT_TRUE(b.TakeDamage(1, true));
    EXPECT_FALSE(b.TakeDamage(1, true));
    // Credit and reward, then the report to the wave manager, then the death event; the sound after it.
    EXPECT_EQ(orden, std::vector<std::string>{"OnDeath kills 1 coins 15 reported 1 sounds 0"});
    EXPECT_EQ(b.audioSource->oneShotsPlaying(), 1);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(b.OnDeath.empty());
    EXPECT_FALSE(b.weaponController->enabled());
    EXPECT_FALSE(b.agent->enabled());
    for (engine::Collider* c : b.gameObject().getComponentsInChildren<engine::Collider>(true))
        EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(b.isInvoking());
    EXPECT_TRUE(ultimoBool(b, "IsDead"));
    EXPECT_FALSE(ultimoBool(b, "isWalking"));
    // Listed until its body goes, after its delay.
    stepSeconds(1.9);
    ASSERT_TRUE(cuerpo);
    EXPECT_EQ(Scr_NpcBrain::AllBrainNPCs.size(), 1u);
    stepSeconds(0.2);
    EXPECT_FALSE(cuerpo);
    EXPECT_TRUE(Scr_NpcBrain::AllBrainNPCs.empty());

    // A death that does not count for coins still credits the kill; without an animator the body goes
    // at once.
    Scr_NpcBrain& sin = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().sinAnimador());
    stepFrames(1);
    const engine::Ref<engine::GameObject> otro = &sin.gameObject();
    EXPECT_TRUE(sin.TakeDamage(1000, false));
    EXPECT_EQ(p.killCount, 2);
    EXPECT_EQ(monedas, 15);
    stepFrames(1);
    EXPECT_FALSE(otro);
}

TEST_F(BrainDeathTest, BurnsTickEveryIntervalWithoutNumbersAndABurnThatNeverAdvancesIsRefused) {
    Scr_NpcBrain& b = cerebro({0, 0, 0});
    int numeros = 0;
    engine::Subscription s = EventosDeCombate::OnDañoInfligido.add([&](int) { ++numeros; });
    stepFrames(1);
    b.AplicarQuemadura(5, 0, 1);
    stepSeconds(0.5);
    EXPECT_EQ(b.currentHealth, 100);
    b.AplicarQuemadura(5, 0.5f, 2);
    stepSeconds(2.05);
    EXPECT_EQ(b.currentHealth, 80);
    EXPECT_EQ(numeros, 0);
    EventosDeCombate::OnDañoInfligido.remove(s);
}

}  // namespace
