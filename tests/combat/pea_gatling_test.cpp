/*
 * Exercises the ability that swaps the player's weapon for a gatling with its own magazine, holds
 * the character still and later gives the own weapon back. Activating slot 0 starts the swap; it
 * ends by a second activation, an empty magazine or the player being switched off. Each ending
 * must restore the weapon and its ammunition, and only a gatling that was fired starts a cooldown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "abilities_fixture.h"
#include "combat/Scr_PlayerMovement.h"

namespace {

using namespace combat_test;
using A = Abilities;

std::shared_ptr<Scrb_WeaponData> arma(const char* nombre, int mag, int reserva) {
    auto d = std::make_shared<Scrb_WeaponData>();
    d->weaponName = nombre;
    d->tipoDeArma = WeaponType::Weapon;
    d->magSize = mag;
    d->reserveAmmo = reserva;
    d->reloadTime = 1;
    return d;
}

class PeaGatlingTest : public AbilitiesTest {
protected:
    // The hook supplies the gatling data; without that data the slot refuses to activate.
    void configure(Scr_Abilities& a) override { a.weaponDataGuisantralladora = gatling; }

    Luchador armado() {
        Luchador l = spawnPlayer({A::Guisantralladora, A::Dash});
        l.weapon->weaponData(propia);
        // 17 and 40 differ from the weapon's 30 and 90, so a return that merely refilled the gun
        // would be noticed.
        l.weapon->currentMag(17);
        l.weapon->currentReserve(40);
        stepFrames(2);  // on the floor
        return l;
    }
    void esperaPropia(const Luchador& l) {
        EXPECT_EQ(l.weapon->weaponData(), propia);
        EXPECT_EQ(l.weapon->currentMag(), 17);
        EXPECT_EQ(l.weapon->currentReserve(), 40);
        EXPECT_FALSE(l.weapon->animacionDisparoBloqueada);
        EXPECT_FALSE(l.slots->guisantralladoraActiva);
    }

    std::shared_ptr<Scrb_WeaponData> propia = arma("Propia", 30, 90);
    std::shared_ptr<Scrb_WeaponData> gatling = arma("Guisantralladora", 100, 0);
};

TEST_F(PeaGatlingTest, UnusedReturnGivesTheOwnWeaponBackAndStartsNoCooldown) {
    Luchador l = armado();
    l.slots->ActivarHabilidad(0);
    ASSERT_TRUE(l.slots->guisantralladoraActiva);
    EXPECT_EQ(l.weapon->weaponData(), gatling);
    EXPECT_EQ(l.weapon->currentMag(), 100);
    EXPECT_TRUE(l.weapon->animacionDisparoBloqueada);
    EXPECT_FALSE(l.p.movement->canMove());
    l.slots->ActivarHabilidad(1);  // a dash slot still reacts
    EXPECT_TRUE(l.slots->dashEnCurso);
    stepSeconds(0.5);

    l.slots->ActivarHabilidad(0);
    esperaPropia(l);
    EXPECT_FALSE(l.p.movement->canMove());  // recovering
    stepSeconds(1.05);
    EXPECT_TRUE(l.p.movement->canMove());
    EXPECT_FALSE(cooling(0));
    // The slot stays locked beyond the recovery: refused about 1 s after the return, accepted
    // about 3 s after it.
    l.slots->ActivarHabilidad(0);  // still locked
    EXPECT_FALSE(l.slots->guisantralladoraActiva);
    stepSeconds(2);
    l.slots->ActivarHabilidad(0);
    EXPECT_TRUE(l.slots->guisantralladoraActiva);
}

TEST_F(PeaGatlingTest, UsedReturnCoolsDownAfterTheRecovery) {
    Luchador l = armado();
    l.slots->ActivarHabilidad(0);
    // 99 of 100 rounds is enough to count as used.
    l.weapon->currentMag(99);  // one shot
    l.slots->ActivarHabilidad(0);
    esperaPropia(l);
    // The recovery lasts about 1 s, and the cooldown starts after it, not at the return.
    stepSeconds(0.9);
    EXPECT_FALSE(cooling(0));
    stepSeconds(0.2);
    EXPECT_TRUE(cooling(0));
    stepSeconds(18);
    EXPECT_FALSE(cooling(0));
}

TEST_F(PeaGatlingTest, SpendingTheMagazineEndsItAndKeepsBothProfilesAmmunition) {
    Luchador l = armado();
    const std::array<int, 2> mags = l.weapon->currentMagArr;
    const std::array<int, 2> reservas = l.weapon->currentReserveArr;
    l.slots->ActivarHabilidad(0);
    // No slot is pressed here; the empty magazine alone must end the swap.
    l.weapon->currentMag(0);
    stepFrames(2);
    EXPECT_EQ(l.weapon->currentMagArr, mags);
    EXPECT_EQ(l.weapon->currentReserveArr, reservas);
    esperaPropia(l);
    stepSeconds(1.05);
    EXPECT_TRUE(cooling(0));
}

TEST_F(PeaGatlingTest, RefusedInMidAirOrWithoutItsWeapon) {
    Luchador l = armado();
    l.p.root->transform().setPosition({0, 10, 0});
    stepFrames(1);
    l.slots->ActivarHabilidad(0);
    EXPECT_FALSE(l.slots->guisantralladoraActiva);
    // Gives the character time to land, so the next refusal comes from the missing weapon data.
    stepSeconds(3);
    l.slots->weaponDataGuisantralladora = nullptr;
    l.slots->ActivarHabilidad(0);
    EXPECT_FALSE(l.slots->guisantralladoraActiva);
    EXPECT_EQ(l.weapon->weaponData(), propia);
    EXPECT_FALSE(cooling(0));
}

TEST_F(PeaGatlingTest, AStoppedSwapGivesTheOwnWeaponBack) {
    Luchador l = armado();
    l.slots->ActivarHabilidad(0);
    l.p.root->setActive(false);
    // Checked without stepping a frame: the weapon must be back as soon as the object is switched
    // off.
    esperaPropia(l);
    l.p.root->setActive(true);
    stepFrames(1);
    EXPECT_TRUE(l.p.movement->canMove());
}

}  // namespace
