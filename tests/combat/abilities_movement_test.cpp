/*
 * Fires the dash and hyper slots of a HUD-backed player and checks their effect on movement, on
 * nearby characters and on the cooldown. The cases start an ability by slot index with
 * ActivarHabilidad, then step simulated time to either side of its end, because the dash's damage
 * and both cooldowns come only when the ability finishes. Dianas record the hits they take, while
 * DashTest also gathers the damage numbers announced through the shared combat event. Movement
 * locks are counted by reason, so a dash must give back its own lock and no other.
 */
#include <gtest/gtest.h>

#include "abilities_fixture.h"
#include "combat/BloqueoDeControl.h"
#include "combat/Scr_PlayerMovement.h"
#include "engine/math/rotation.h"

namespace {

using namespace combat_test;
using A = Abilities;

class DashTest : public AbilitiesTest {
protected:
    void SetUp() override {
        // The event outlives the fixture and the lambda captures this, so the subscription is kept
        // for TearDown to remove; left in place, a later hit would write into a destroyed test.
        daños_ = EventosDeCombate::OnDañoInfligido.add([this](int d) { numeros.push_back(d); });
    }
    void TearDown() override { EventosDeCombate::OnDañoInfligido.remove(daños_); }
    std::vector<int> numeros;

private:
    engine::Subscription daños_;
};

TEST_F(DashTest, CarriesEnemiesAheadAndHurtsWhatTheFinalBoxHolds) {
    Luchador l = spawnPlayer({A::Dash});
    Diana& enemigo = buildDiana({0, 1, 1.0f});
    // The ally stands almost in the same path as the enemy, so only its side can explain why it is
    // neither pushed nor hurt.
    Diana& aliado = buildDiana({0.3f, 1, 0.9f}, NPC_Class::Plant);
    Diana& atras = buildDiana({0, 1, -3});
    stepFrames(1);
    const float z0 = l.p.position().z;

    l.slots->ActivarHabilidad(0);
    EXPECT_FALSE(l.p.movement->canMove());
    // At 0.2 s the dash is still running and at 0.3 s it is over, so these two steps separate the
    // shove from the damage and the cooldown.
    stepSeconds(0.2);
    EXPECT_TRUE(enemigo.golpes.empty());  // the damage waits for the end
    EXPECT_FALSE(cooling(0));
    stepSeconds(0.1);

    EXPECT_FALSE(l.slots->dashEnCurso);
    EXPECT_TRUE(l.p.movement->canMove());
    // Shoved ahead of the dasher all the way.
    EXPECT_GT(enemigo.transform().position().z, l.p.position().z);
    // The enemy started at z = 1, so this demands a push of more than 5 units.
    EXPECT_GT(enemigo.transform().position().z - 1.0f, 5.0f);
    EXPECT_GT(l.p.position().z - z0, 4.0f);
    EXPECT_EQ(enemigo.golpes, std::vector<int>{25});
    EXPECT_EQ(enemigo.origenes, std::vector<OrigenDeDaño>{OrigenDeDaño::Embestida});
    EXPECT_EQ(numeros, std::vector<int>{25});
    EXPECT_TRUE(aliado.golpes.empty());
    EXPECT_NEAR(aliado.transform().position().z, 0.9f, 1e-4f);
    EXPECT_TRUE(atras.golpes.empty());
    EXPECT_TRUE(cooling(0));
    // The dash cools for 8 s counted from its end, and 8.1 s steps just past that.
    stepSeconds(8.1);
    EXPECT_FALSE(cooling(0));
}

TEST_F(DashTest, CoversItsDistanceInItsDuration) {
    Luchador l = spawnPlayer({A::Dash});
    const float z0 = l.p.position().z;
    l.slots->ActivarHabilidad(0);
    stepSeconds(0.3);
    EXPECT_NEAR(l.p.position().z - z0, 8.0f, 0.6f);
    EXPECT_NEAR(l.p.position().x, 0.0f, 1e-3f);
}

TEST_F(DashTest, OneThatIsLeftBehindOrDownIsNotHurt) {
    Luchador l = spawnPlayer({A::Dash});
    // A player of the other side who is down is shoved along but not hurt.
    Diana& caido = buildDiana({0, 1, 1.0f}, NPC_Class::Zombie, "Player");
    // With vida at 0, EstaVivo() returns false, which rules out damage but not the push.
    caido.vida = 0;
    stepFrames(1);
    l.slots->ActivarHabilidad(0);
    // The dash must already be moving, so that the next target can be placed 0.8 ahead of where
    // the player is now.
    stepFrames(2);
    // Dropped out of the box's way: touched, then left behind.
    Diana& rozado = buildDiana({0, 1, l.p.position().z + 0.8f});
    stepFrames(1);
    // Moving it 30 up after the contact keeps it out of the final box, which alone decides who is
    // hurt.
    rozado.transform().setPosition({0, 30, 0});
    stepSeconds(0.4);
    EXPECT_TRUE(caido.golpes.empty());
    EXPECT_GT(caido.transform().position().z, 4.0f);
    EXPECT_TRUE(rozado.golpes.empty());
    EXPECT_TRUE(numeros.empty());
}

TEST_F(DashTest, WithNoHorizontalFacingStaysPutAndStillEnds) {
    Luchador l = spawnPlayer({A::Dash});
    // Forward then has no horizontal part, so there is no direction to travel in.
    l.p.root->transform().setRotation(engine::eulerToQuat({-90, 0, 0}));  // facing straight up
    const glm::vec3 antes = l.p.position();
    l.slots->ActivarHabilidad(0);
    stepSeconds(0.3);
    EXPECT_FALSE(l.slots->dashEnCurso);
    // Only x and z are compared; height is left free.
    EXPECT_NEAR(glm::distance(glm::vec2(antes.x, antes.z), glm::vec2(l.p.position().x, l.p.position().z)), 0,
                1e-3f);
    EXPECT_TRUE(cooling(0));
}

// Two lockers overlapping in each order: the control is free only once both have let go.
TEST_F(DashTest, ADashEndingDoesNotFreeMovementAnotherLockerHolds) {
    Luchador l = spawnPlayer({A::Dash});
    BloqueoDeControl& mov = l.p.movement->bloqueoMovimiento;
    // This lock is taken before the dash and outlasts it, so the end of the dash must not open
    // movement.
    mov.bloquear(MotivoDeBloqueo::PanelDeMaceta);
    l.slots->ActivarHabilidad(0);
    stepSeconds(0.3);
    EXPECT_FALSE(l.p.movement->canMove());
    mov.liberar(MotivoDeBloqueo::PanelDeMaceta);
    EXPECT_TRUE(l.p.movement->canMove());

    // Waits out the cooldown, since a cooling slot would refuse the second dash.
    stepSeconds(8.1);
    l.slots->ActivarHabilidad(0);
    mov.bloquear(MotivoDeBloqueo::KO);
    // The opposite nesting: a lock taken and released wholly inside the dash.
    mov.liberar(MotivoDeBloqueo::KO);
    EXPECT_FALSE(l.p.movement->canMove());  // the dash still holds it
    stepSeconds(0.3);
    EXPECT_TRUE(l.p.movement->canMove());
}

// Leaves configure() empty, so the expected multipliers and times are the slot component's own
// defaults.
class HyperTest : public AbilitiesTest {};

TEST_F(HyperTest, BoostsForItsDurationThenCoolsDown) {
    Luchador l = spawnPlayer({A::Modo_Hiper});
    l.slots->ActivarHabilidad(0);
    l.slots->ActivarHabilidad(0);  // already running: nothing, and no cooldown
    EXPECT_FALSE(cooling(0));
    EXPECT_FLOAT_EQ(l.p.movement->speedMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(l.p.movement->jumpMultiplier, 1.8f);
    EXPECT_TRUE(l.p.movement->IsHiperActivo());
    // 5.9 s and then 6.1 s lie on either side of the 6 s boost.
    stepSeconds(5.9);
    EXPECT_TRUE(l.slots->modoHiperActivo);
    stepSeconds(0.2);
    EXPECT_FALSE(l.slots->modoHiperActivo);
    EXPECT_FLOAT_EQ(l.p.movement->speedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(l.p.movement->jumpMultiplier, 1.0f);
    EXPECT_FALSE(l.p.movement->IsHiperActivo());
    EXPECT_TRUE(cooling(0));
    stepSeconds(15.1);
    EXPECT_FALSE(cooling(0));
}

TEST_F(HyperTest, AStoppedRoutineGivesTheMultipliersBack) {
    Luchador l = spawnPlayer({A::Modo_Hiper});
    l.slots->ActivarHabilidad(0);
    stepSeconds(1);
    // Deactivating the object cuts the boost off after 1 s, so the multipliers must be restored on
    // this path too, or the player would stay at double speed.
    l.p.root->setActive(false);
    EXPECT_FALSE(l.slots->modoHiperActivo);
    EXPECT_FLOAT_EQ(l.p.movement->speedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(l.p.movement->jumpMultiplier, 1.0f);
    EXPECT_FALSE(l.p.movement->IsHiperActivo());
}

}  // namespace
