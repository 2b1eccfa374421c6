// Firing profiles: which one is active, the read-only queries over them, and swapping the definition.
#include <gtest/gtest.h>

#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Checks how a weapon controller chooses between its two firing profiles, what its queries answer
// for each, and what happens to its state when the definition changes. Tests build a definition,
// let the controller turn it into two records, then compare the queries or set the per-profile
// arrays directly to reach a given state. A player's weapon switches profile with the aim input,
// while an NPC's follows an index it is given. A definition that is not hybrid has one record
// behind both indices.
class WeaponProfilesTest : public WeaponFixture {
protected:
    // The two profiles get different figures (range 1.5 and 2.5, magazine 6 and 9, reserve 30 and
    // 12), so a query that reads the wrong one gives a visibly wrong number.
    std::shared_ptr<Scrb_WeaponData> definicion(bool hibrida, WeaponType a, WeaponType b) {
        auto d = rifle();
        d->esHibrida = hibrida;
        d->tipoDeArma = a;
        d->tipoDeArma2 = b;
        d->meleeRange = 1.5f;
        d->meleeRange2 = 2.5f;
        d->magSize = 6;
        d->magSize2 = 9;
        d->reserveAmmo = 30;
        d->reserveAmmo2 = 12;
        return d;
    }
    void apuntar(bool si) {
        GameInput::SetAimHeld(si);
        stepFrames(1);
    }
};

TEST_F(WeaponProfilesTest, QueriesByPairOfProfiles) {
    struct Case {
        const char* nombre;
        bool hibrida;
        WeaponType a, b;
        bool mismoRegistro;
        bool hibridaMeleeWeapon;
        // -1 means that no profile has that type. With two firearms the first one is reported.
        int weaponIdx, meleeIdx;
        int activoApuntando;
        float rangoSecundario;
    };
    const Case cases[] = {
        {"arma sola", false, WeaponType::Weapon, WeaponType::Melee, true, false, 0, -1, 0, 0.0f},
        {"melee solo", false, WeaponType::Melee, WeaponType::Weapon, true, false, -1, 0, 0, 0.0f},
        {"melee + arma", true, WeaponType::Melee, WeaponType::Weapon, false, true, 1, 0, 1, 2.5f},
        {"arma + melee", true, WeaponType::Weapon, WeaponType::Melee, false, true, 0, 1, 1, 2.5f},
        {"arma + arma", true, WeaponType::Weapon, WeaponType::Weapon, false, false, 0, -1, 1, 2.5f},
        {"arma + laser", true, WeaponType::Weapon, WeaponType::Laser, false, false, 0, -1, 1, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        Scr_WeaponController& w = crearArma(definicion(c.hibrida, c.a, c.b));
        ASSERT_TRUE(w.perfiles[0] && w.perfiles[1]);
        // Compares addresses: a plain weapon has the same record in both slots, which is why its
        // second type is ignored in the second row of the table.
        EXPECT_EQ(w.perfiles[0].get() == w.perfiles[1].get(), c.mismoRegistro);
        EXPECT_EQ(w.EsHibridaMeleeWeapon(), c.hibridaMeleeWeapon);
        EXPECT_EQ(w.PerfilWeaponIndex(), c.weaponIdx);
        EXPECT_EQ(w.PerfilMeleeIndex(), c.meleeIdx);
        // This query gives 0 for a plain weapon, unlike RangoMeleeDePerfil(1), which reads the
        // shared record and gives 1.5. For a hybrid it gives 2.5 even when neither profile is
        // melee.
        EXPECT_EQ(w.RangoMeleePerfilSecundario(), c.rangoSecundario);
        EXPECT_EQ(w.RangoMeleeDePerfil(0), 1.5f);
        EXPECT_EQ(w.RangoMeleeDePerfil(1), c.hibrida ? 2.5f : 1.5f);
        EXPECT_EQ(w.RangoMeleeDePerfil(2), 0.0f);
        EXPECT_EQ(w.RangoMeleeDePerfil(-1), 0.0f);

        apuntar(false);
        EXPECT_EQ(w.PerfilIndexActivo(), 0);
        EXPECT_EQ(w.currentMag(), 6);
        EXPECT_EQ(w.currentReserve(), 30);
        apuntar(true);
        EXPECT_EQ(w.PerfilIndexActivo(), c.activoApuntando);
        EXPECT_EQ(w.PerfilActivo(), w.perfiles[c.activoApuntando].get());
        // Aiming moves a hybrid to its second magazine and reserve, 9 and 12, while a plain weapon
        // stays on 6 and 30.
        EXPECT_EQ(w.currentMag(), c.hibrida ? 9 : 6);
        EXPECT_EQ(w.currentReserve(), c.hibrida ? 12 : 30);
        apuntar(false);
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponProfilesTest, TheSecondRecordCarriesTheSuffixTwoFields) {
    auto d = definicion(true, WeaponType::Weapon, WeaponType::Melee);
    d->modoDeDisparo2 = FireMode::Rafaga;
    d->dañoCargado2 = 77;
    d->reserveAmmo2 = 5;
    d->laserHeatResetThreshold2 = 0.4f;
    d->fireRate = 0.25f;
    Scr_WeaponController& w = crearArma(d);
    const auto& p1 = *w.perfiles[1];
    EXPECT_EQ(p1.tipo, WeaponType::Melee);
    EXPECT_EQ(p1.modo, FireMode::Rafaga);
    EXPECT_EQ(p1.dañoCargado, 77);
    EXPECT_EQ(p1.reserveAmmoInicial, 5);
    EXPECT_EQ(p1.laserHeatResetThreshold, 0.4f);
    EXPECT_EQ(p1.fireRate, 0.0f);  // fireRate2 keeps its default
    EXPECT_EQ(w.perfiles[0]->fireRate, 0.25f);
    // Nobody is aiming, so the first profile is active and its 0.25 is returned, not the 0 of the
    // second.
    EXPECT_EQ(w.FireRateActivo(), 0.25f);
}

TEST_F(WeaponProfilesTest, NpcPicksItsProfileByIndexSign) {
    engine::GameObject& npc = engine::GameObject::create("Cerebro");
    // The brain is in place before the weapon is created, and the weapon already knows it belongs
    // to an NPC when crearArma returns.
    npc.addComponent<Scr_NpcBrain>();
    Scr_WeaponController& w = crearArma(definicion(true, WeaponType::Melee, WeaponType::Weapon), &npc);
    ASSERT_TRUE(w.esArmaDeNPC);
    // Any index above 0 picks the second profile and the rest pick the first, so 5 and -1 are
    // accepted without reaching outside the two records.
    for (auto [idx, esperado] : {std::pair{5, 1}, {1, 1}, {0, 0}, {-1, 0}}) {
        w.SetPerfilNPC(idx);
        EXPECT_EQ(w.PerfilIndexActivo(), esperado) << idx;
    }
    // The player's aim does not move an NPC's profile.
    w.SetPerfilNPC(0);
    apuntar(true);
    EXPECT_EQ(w.PerfilIndexActivo(), 0);
}

TEST_F(WeaponProfilesTest, AmmunitionQueries) {
    auto d = definicion(true, WeaponType::Weapon, WeaponType::Laser);
    d->laserHeatMax2 = 0;
    Scr_WeaponController& w = crearArma(d);
    EXPECT_FALSE(w.TieneMunicionDisponible(2));
    EXPECT_FALSE(w.TieneMunicionDisponible(-1));
    EXPECT_TRUE(w.TieneMunicionDisponible(0));
    // Emptying both magazines separates the types: the firearm has nothing to shoot, while the
    // laser in the second slot still counts as supplied.
    w.currentMagArr = {0, 0};
    EXPECT_FALSE(w.TieneMunicionDisponible(0));
    EXPECT_TRUE(w.TieneMunicionDisponible(1));  // a beam needs no magazine

    apuntar(true);
    w.currentHeat[1] = 50;
    EXPECT_EQ(w.HeatPercent(), 0.0f);  // no maximum: no percentage, no division by zero

    // Out of ammunition only when empty, not reloading and unable to reload by itself.
    struct Case {
        int mag;
        bool recargando;
        bool noAutoReload;
        bool reservaLimitada;
        int reserva;
        bool sinMunicion;
    };
    // A reserve of 0 matters only when the reserve is limited, as rows two and three show. In row
    // one the reserve holds 10, but without automatic reload the weapon still counts as out.
    const Case cases[] = {
        {0, false, true, false, 10, true},  {0, false, false, true, 0, true},
        {0, false, false, false, 0, false}, {0, true, true, false, 0, false},
        {1, false, true, true, 0, false},   {0, false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        auto e = definicion(false, WeaponType::Weapon, WeaponType::Weapon);
        e->noAutoReload = c.noAutoReload;
        e->hasLimitedReserve = c.reservaLimitada;
        Scr_WeaponController& x = crearArma(e);
        x.currentMagArr[0] = c.mag;
        x.currentReserveArr[0] = c.reserva;
        x.isReloadingPerfil[0] = c.recargando;
        EXPECT_EQ(x.PerfilSinMunicion(0), c.sinMunicion)
            << c.mag << c.recargando << c.noAutoReload << c.reserva;
        EXPECT_EQ(x.PerfilPrincipalSinMunicion(), c.sinMunicion);
        // An index out of range answers false here as well as in TieneMunicionDisponible, so
        // neither query can stand in for the negation of the other.
        EXPECT_FALSE(x.PerfilSinMunicion(2));
    }
}

TEST_F(WeaponProfilesTest, WithoutADefinitionEveryQueryHasItsEmptyAnswer) {
    engine::GameObject& o = engine::GameObject::create("Vacia");
    Scr_WeaponController& w = o.addComponent<Scr_WeaponController>();
    EXPECT_FALSE(w.perfiles[0]);
    EXPECT_EQ(w.PerfilIndexActivo(), 0);
    EXPECT_EQ(w.PerfilActivo(), nullptr);
    EXPECT_EQ(w.PerfilWeaponIndex(), -1);
    EXPECT_EQ(w.PerfilMeleeIndex(), -1);
    // The fallback is 1 and not 0, so a weapon without a definition still reports a wait between
    // shots.
    EXPECT_EQ(w.FireRateActivo(), 1.0f);
    EXPECT_EQ(w.HeatPercent(), 0.0f);
    EXPECT_FALSE(w.TieneMunicionDisponible(0));
    GameInput::SetFireHeld(true);
    stepFrames(3);  // the frame step only aims
    EXPECT_TRUE(balas().empty());
}

TEST_F(WeaponProfilesTest, SettingTheSameDefinitionKeepsTheState) {
    auto d = definicion(false, WeaponType::Weapon, WeaponType::Weapon);
    Scr_WeaponController& w = crearArma(d);
    w.currentMagArr[0] = 2;
    w.isReloadingPerfil[0] = true;
    w.isCharging = true;
    w.chargeTimer = 0.3f;
    // Holding this copy keeps the first record alive, so a rebuilt one could not land on the same
    // address and pass the comparison below.
    const auto registro = w.perfiles[0];
    w.weaponData(d);
    EXPECT_EQ(w.currentMagArr[0], 2);
    EXPECT_TRUE(w.isReloadingPerfil[0]);
    EXPECT_TRUE(w.isCharging);
    EXPECT_EQ(w.chargeTimer, 0.3f);
    EXPECT_EQ(w.perfiles[0], registro);
}

TEST_F(WeaponProfilesTest, SwapDuringAReloadGivesTheNewWeaponFullAndTheOldReloadNeverLands) {
    auto vieja = definicion(false, WeaponType::Weapon, WeaponType::Weapon);
    vieja->magSize = 3;
    vieja->reloadTime = 0.5f;
    auto nueva = definicion(false, WeaponType::Weapon, WeaponType::Weapon);
    nueva->magSize = 40;
    nueva->reserveAmmo = 7;
    // The new weapon is a marigold one too, so the cleared flag and total come from the swap
    // itself and not from a weapon that has no use for them.
    nueva->esBalaCempasuchil = true;

    Scr_WeaponController& w = crearArma(vieja);
    w.currentMagArr[0] = 0;
    w.proximoCargadorEspectral[0] = true;
    w.dañoAcumuladoCempasuchil[0] = 40;
    w.startRoutine(w.Reload(0));
    ASSERT_TRUE(w.isReloading());
    // The swap comes 0.2 s into a reload of 0.5 s, while its routine is still waiting to fill the
    // magazine.
    stepSeconds(0.2);

    w.weaponData(nueva);
    EXPECT_FALSE(w.isReloading());
    EXPECT_EQ(w.currentMag(), 40);
    EXPECT_EQ(w.currentReserve(), 7);
    EXPECT_FALSE(w.proximoCargadorEspectral[0]);
    EXPECT_EQ(w.dañoAcumuladoCempasuchil[0], 0.0f);
    // 38 differs from both full sizes, so a late fill to 3 or to 40 would show. The next step
    // reaches 0.7 s after the reload began.
    w.currentMagArr[0] = 38;
    stepSeconds(0.5);  // past the old reload's end
    EXPECT_EQ(w.currentMag(), 38);

    // And back: fresh state again.
    w.weaponData(vieja);
    // The old weapon was put away with an empty magazine, and it returns with 3 because the state
    // belongs to the controller and is rebuilt from the definition.
    EXPECT_EQ(w.currentMag(), 3);
    EXPECT_EQ(w.currentReserve(), 30);
}

}  // namespace
