// The cat-tail while aiming: shots from the magazine, reloads, bursts and the charged shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/Scr_PotInteraction.h"
#include "data/GameState.h"
#include "engine/math/rotation.h"
#include "rabito_fixture.h"

namespace rabito_test {
namespace {

class RabitoRangedTest : public RabitoTest {
protected:
    engine::GameObject* bala = nullptr;

    void SetUp() override { bala = &bulletTemplate(); }

    // Finds live bullets only. Expired ones drop out, so tests that need the number ever fired
    // read ContadorDeCopias::copias instead.
    std::vector<Scr_Bullet*> bullets() { return engine::findAll<Scr_Bullet>(); }
    int bulletCount() { return static_cast<int>(bullets().size()); }
    // Takes the last entry found, or null when there is none. Callers first assert a count of one,
    // so neither the order nor the null matters to them.
    Scr_Bullet* newest() {
        auto all = bullets();
        return all.empty() ? nullptr : all.back();
    }
};

TEST_F(RabitoRangedTest, ShotFliesFromTheMuzzleTowardsWhatTheCameraCentreSees) {
    spawnWall({0, 1, 10});  // its face at z = 9.5 is what the centre ray meets
    Wielder w = spawnWielder(NPC_Class::Zombie, bala, 0.5f);
    EXPECT_EQ(w.weapon->currentMag, 30);
    aim(true);
    click();

    ASSERT_EQ(bulletCount(), 1);
    Scr_Bullet& b = *newest();
    EXPECT_EQ(b.damage, 15);
    EXPECT_EQ(b.ownerClass, NPC_Class::Zombie);
    const glm::vec3 muzzle{0.5f, 1, 0.6f};
    // The muzzle sits 0.5 to the side of the camera, so the shot has to slant by (-0.5, 0, 8.9).
    // Flying straight ahead would give a dot product of about 0.9984 and fail the check below.
    const glm::vec3 expected = glm::normalize(glm::vec3(0, 1, 9.5f) - muzzle);
    auto* body = b.gameObject().getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::length(body->velocity), 30.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(body->velocity), expected), 0.99999f);
    // Looks along its flight, with no extra turn.
    EXPECT_GT(glm::dot(b.transform().forward(), expected), 0.9999f);
    EXPECT_EQ(w.weapon->currentMag, 29);
}

TEST_F(RabitoRangedTest, ShotsIgnoreTheWieldersOwnColliders) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    // A second collider on the weapon itself belongs to the wielder too.
    auto& hilt = w.weapon->gameObject().addComponent<engine::SphereCollider>();
    aim(true);
    click();
    ASSERT_EQ(bulletCount(), 1);
    const auto& ignored = newest()->collidersAIgnorar;
    auto has = [&](engine::Collider* c) {
        return std::any_of(ignored.begin(), ignored.end(), [c](const auto& r) { return r.get() == c; });
    };
    EXPECT_TRUE(has(w.body));
    EXPECT_TRUE(has(&hilt));
    // Exactly the body and the hilt, with nothing listed twice. The hilt was added after the
    // spawn, so a list gathered while spawning would lack it.
    EXPECT_EQ(ignored.size(), 2u);
}

TEST_F(RabitoRangedTest, ShotsKeepTheFireRateAndBulletsExpire) {
    spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    click();
    // Five frames plus the two that a click takes make 7 frames, about 0.12 s, under the 0.2 s
    // fire rate. The second round of the same steps reaches 14 frames and passes it.
    stepFrames(5);
    click();  // 0.12 s after the first
    EXPECT_EQ(bulletCount(), 1);
    stepFrames(5);
    click();  // 0.23 s
    EXPECT_EQ(bulletCount(), 2);
    stepSeconds(4.1);
    EXPECT_EQ(bulletCount(), 0);
    // Two copies in all: the refused click made none, and the empty count above comes from bullets
    // expiring, not from shots that never happened.
    EXPECT_EQ(ContadorDeCopias::copias, 2);
}

TEST_F(RabitoRangedTest, EmptyMagazineClickReloadsWithoutSpendingTheReserve) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    for (int i = 0; i < 30; ++i) {
        click();
        // With the click this makes 14 frames, about 0.23 s, so each click is past the fire rate
        // and the thirty of them empty the magazine.
        stepFrames(12);
    }
    // Counts copies made, because the loop lasts about 7 s and the early bullets have expired by
    // now.
    EXPECT_EQ(ContadorDeCopias::copias, 30);
    EXPECT_EQ(w.weapon->currentMag, 0);
    // The last round does not start a reload by itself; it takes one more click on the empty
    // magazine, and that click fires nothing.
    EXPECT_EQ(logged("Recargando"), 0);

    click();
    EXPECT_EQ(logged("Recargando"), 1);
    EXPECT_TRUE(w.weapon->isReloading);
    EXPECT_EQ(ContadorDeCopias::copias, 30);
    stepSeconds(0.5);
    click();  // input is blocked while reloading
    EXPECT_EQ(ContadorDeCopias::copias, 30);
    EXPECT_EQ(logged("Recargando"), 1);
    // The reload has then run about 1.57 s since the click that began it. The blocked click in
    // between neither fired nor started the wait again.
    stepSeconds(1.0);
    EXPECT_EQ(logged("Recarga completa"), 1);
    EXPECT_FALSE(w.weapon->isReloading);
    EXPECT_EQ(w.weapon->currentMag, 30);
    // The reserve decides whether a reload may start, but a reload takes nothing from it: 30
    // rounds came in and 90 are still there.
    EXPECT_EQ(data->rangedReserveAmmo, 90);
    click();
    EXPECT_EQ(w.weapon->currentMag, 29);
    EXPECT_EQ(ContadorDeCopias::copias, 31);
}

TEST_F(RabitoRangedTest, ReloadKeyNeedsAimAMissingRoundAndReserve) {
    struct Case {
        const char* name;
        bool aiming;
        int mag;
        bool limited;
        int reserve;
        bool reloads;
    };
    // Refusals differ from the first row in one condition each. In the last row a magazine of -1,
    // which a charged shot can leave, is filled to 30 with a reserve of 1, so the reserve does not
    // limit the amount either.
    const Case cases[] = {
        {"aiming, one round short", true, 29, true, 90, true},
        {"not aiming", false, 29, true, 90, false},
        {"full magazine", true, 30, true, 90, false},
        {"limited reserve empty", true, 29, true, 0, false},
        {"unlimited reserve empty", true, 29, false, 0, true},
        {"magazine below zero", true, -1, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        data->hasLimitedReserve = c.limited;
        data->rangedReserveAmmo = c.reserve;
        Wielder w = spawnWielder(NPC_Class::Plant, bala);
        // Must follow the spawn, which fills the magazine to 30 and would overwrite a value set
        // earlier.
        w.weapon->currentMag = c.mag;
        aim(c.aiming);
        engine::Input::device().pressKey(engine::KeyCode::R);
        stepFrames(1);
        engine::Input::device().releaseKey(engine::KeyCode::R);
        EXPECT_EQ(logged("Recargando"), c.reloads ? 1 : 0);
        // Longer than a full reload, so a refused row shows that its magazine really stays as it
        // was and is not just late.
        stepSeconds(1.6);
        EXPECT_EQ(w.weapon->currentMag, c.reloads ? 30 : c.mag);
        EXPECT_EQ(data->rangedReserveAmmo, c.reserve);
        // Held input belongs to the shared device and not to the wielder, so it is let go here
        // before the next row begins.
        aim(false);
        engine::destroy(*w.root);
        stepFrames(1);
    }
}

TEST_F(RabitoRangedTest, NotAimingOrNotHybridMeansMelee) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    click();
    EXPECT_EQ(bulletCount(), 0);
    EXPECT_EQ(npc.currentHealth, 1000 - 25);

    w.weapon->modoHibridoActivo = false;
    // Waits out the melee rate of 0.3 s, so that the second click is free to strike.
    stepSeconds(0.4);
    aim(true);
    // Aiming and ranged mode are separate: the aim is still tracked with the hybrid mode off, but
    // the click goes to melee and takes another 25.
    EXPECT_TRUE(w.weapon->isAiming);
    EXPECT_FALSE(w.weapon->enModoRanged());
    click();
    EXPECT_EQ(bulletCount(), 0);
    EXPECT_EQ(npc.currentHealth, 1000 - 50);
}

TEST_F(RabitoRangedTest, AimingNarrowsTheCameraViewAndLettingGoWidensIt) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    stepFrames(1);
    EXPECT_FLOAT_EQ(w.camera->fieldOfView, 60.0f);
    // Takes one frame, enough for the view to start narrowing but not to arrive: 60 - 20 * 0.133
    // is about 57.33.
    aim(true);
    // One frame moves clamp01(1/60 * 8) of the way.
    EXPECT_NEAR(w.camera->fieldOfView, 60.0f - 20.0f * (8.0f / 60.0f), 1e-3f);
    stepSeconds(2.0);
    EXPECT_NEAR(w.camera->fieldOfView, 40.0f, 0.01f);
    aim(false);
    stepSeconds(2.0);
    EXPECT_NEAR(w.camera->fieldOfView, 60.0f, 0.01f);
}

TEST_F(RabitoRangedTest, RangedBurstFiresItsShotsFromOneClick) {
    data->modoRanged = FireMode::Rafaga;
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    click();
    EXPECT_EQ(bulletCount(), 1);
    stepSeconds(0.2);
    EXPECT_EQ(bulletCount(), 3);
    EXPECT_EQ(w.weapon->currentMag, 27);

    // With two rounds left the third step is skipped.
    stepSeconds(0.5);
    // Fewer rounds than the burst has steps. The three earlier bullets are still flying, so two
    // more make 5, and the magazine stops at 0 where a third shot would take it to -1.
    w.weapon->currentMag = 2;
    click();
    stepSeconds(0.2);
    EXPECT_EQ(bulletCount(), 5);
    EXPECT_EQ(w.weapon->currentMag, 0);
}

class RabitoChargeTest : public RabitoRangedTest {
protected:
    void SetUp() override {
        // The base step makes the bullet template; without it these tests would hand a null
        // template to the wielder.
        RabitoRangedTest::SetUp();
        data->tieneAtaqueCargado = true;
    }
};

TEST_F(RabitoChargeTest, FullChargeFiresTheChargedDamageEvenFromAnEmptyMagazine) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    w.weapon->currentMag = 0;
    aim(true);
    pressFire();
    stepSeconds(0.5);
    EXPECT_EQ(logged("Cargando"), 1);
    EXPECT_EQ(logged("¡CARGA MÁXIMA!"), 0);
    EXPECT_EQ(bulletCount(), 0);
    EXPECT_TRUE(w.weapon->isCharging);
    stepSeconds(1.5);
    // Each message comes once per charge although the button is held for many frames, and reaching
    // the maximum does not fire by itself: the shot waits for the release.
    EXPECT_EQ(logged("Cargando"), 1);
    EXPECT_EQ(logged("¡CARGA MÁXIMA!"), 1);
    EXPECT_EQ(bulletCount(), 0);

    releaseFire();
    EXPECT_EQ(logged("Disparo cargado"), 1);
    ASSERT_EQ(bulletCount(), 1);
    EXPECT_EQ(newest()->damage, 50);
    // The charged shot spends a round without asking whether there is one, so 0 becomes -1. Code
    // that tests for an empty magazine has to count negative values as empty.
    EXPECT_EQ(w.weapon->currentMag, -1);
    EXPECT_FALSE(w.weapon->isCharging);
    EXPECT_EQ(w.weapon->chargeTimer, 0.0f);

    // A plain click after the fire rate finds the magazine empty and reloads.
    stepSeconds(0.3);
    click();
    EXPECT_EQ(logged("Recargando"), 1);
    EXPECT_EQ(bulletCount(), 1);
}

TEST_F(RabitoChargeTest, ShortHoldFiresANormalShotOnRelease) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    pressFire();
    EXPECT_EQ(bulletCount(), 0);  // pressing only starts the charge
    stepSeconds(0.2);
    // Let go before the charge is even announced, so the release gives the plain shot: 15 damage
    // and one round, not 50.
    releaseFire();
    EXPECT_EQ(logged("Cargando"), 0);
    EXPECT_EQ(logged("Disparo cargado"), 0);
    ASSERT_EQ(bulletCount(), 1);
    EXPECT_EQ(newest()->damage, 15);
    EXPECT_EQ(w.weapon->currentMag, 29);
}

TEST_F(RabitoChargeTest, LettingGoOfAimCancelsTheCharge) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    pressFire();
    stepSeconds(1.0);
    EXPECT_TRUE(w.weapon->isCharging);
    // Aim goes while the fire button is still down. The charge is cleared at this point, so the
    // later release finds nothing to fire and the magazine stays at 30.
    aim(false);
    EXPECT_FALSE(w.weapon->isCharging);
    EXPECT_EQ(w.weapon->chargeTimer, 0.0f);
    releaseFire();
    stepFrames(5);
    EXPECT_EQ(bulletCount(), 0);
    EXPECT_EQ(logged("Disparo cargado"), 0);
    EXPECT_EQ(w.weapon->currentMag, 30);
}

TEST_F(RabitoChargeTest, AutomaticRangedModeDoesNotCharge) {
    // Overrides the charge setting from SetUp: in automatic mode holding the button means repeated
    // shots, even when the charged attack is available.
    data->modoRanged = FireMode::Automatico;
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    pressFire();
    stepSeconds(0.5);  // shots at about 0, 0.2, 0.4
    releaseFire();
    EXPECT_FALSE(w.weapon->isCharging);
    EXPECT_EQ(bulletCount(), 3);
    EXPECT_EQ(logged("Cargando"), 0);
}

TEST_F(RabitoChargeTest, BlockedWeaponDropsItsChargeAndFiresNothing) {
    Wielder w = spawnWielder(NPC_Class::Plant, bala);
    aim(true);
    pressFire();
    // Held until the charge is full, so that a charge surviving the block would show as a charged
    // shot on release.
    stepSeconds(1.6);
    EXPECT_EQ(logged("¡CARGA MÁXIMA!"), 1);
    Scr_PotInteraction::panelIsOpen = true;
    stepFrames(1);
    EXPECT_FALSE(w.weapon->isCharging);
    // Released while the panel is still open. The frames after it closes show that neither the
    // charge nor the release was kept for later.
    releaseFire();
    Scr_PotInteraction::panelIsOpen = false;
    stepFrames(3);
    EXPECT_EQ(bulletCount(), 0);
    EXPECT_EQ(logged("Disparo cargado"), 0);

    GameState::isPaused = true;
    click();
    EXPECT_EQ(bulletCount(), 0);
    GameState::isPaused = false;
    // The click made during the pause left nothing behind, so this one gives exactly one bullet.
    // With charging on, the shot comes from the release half of the click.
    click();
    EXPECT_EQ(bulletCount(), 1);
}

}  // namespace
}  // namespace rabito_test
