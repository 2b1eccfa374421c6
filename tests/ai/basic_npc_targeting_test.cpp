// What a basic NPC walks to: role rolls, the order and strict distance of the target choice, bean lures,
// the scan timing and the aggro a hit starts.
#include <gtest/gtest.h>

#include "data/IEstructuraAtacable.h"
#include "data/IProyectil.h"
#include "npc_fixture.h"

namespace {

using npc_test::NpcFixture;

// A bullet as a target's contact sees it.
class BalaDePrueba : public IProyectil {
public:
    // Plant by default, which makes it an enemy bullet for the zombies these tests mostly spawn.
    NPC_Class lado = NPC_Class::Plant;
    // A count rather than a flag, so a bullet spent twice by one impact would fail the checks for
    // 1.
    int consumida = 0;
    bool PuedeGolpear() const override { return true; }
    bool ReclamarDañoBase() override { return true; }
    int DañoBase() const override { return 1; }
    NPC_Class LadoDelDueño() const override { return lado; }
    void AlMatarObjetivo(const glm::vec3&) override {}
    void Consumir() override { ++consumida; }
};

// A mini base as the NPCs see it: listed while it stands, shown but out of play once it falls.
class MiniBaseDePrueba : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(MiniBaseDePrueba)
    bool activa = true;
    // Separate from `activa`, so a test can destroy the base or merely deactivate it.
    bool destruida = false;
    float danio = 0;
    NPC_Class GetTeamClass() const override { return NPC_Class::Plant; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    // Hits on a base out of play are dropped, so a positive `danio` proves that an attack landed
    // while it stood.
    void RecibirDanio(float cantidad) override {
        if (activa && !destruida) danio += cantidad;
    }
    bool EstaDestruida() const override { return destruida; }
    bool EstaActiva() const override { return activa; }
};

class TargetingTest : public NpcFixture {
protected:
    // An NPC that stays where it is put, so distances hold for the whole test.
    Scr_BasicNPC& quieto(const glm::vec3& pos, NPC_Class clase = NPC_Class::Zombie) {
        Scr_BasicNPC& n = npc(pos, clase);
        n.moveSpeed = 0;
        return n;
    }
};

// Ratios are clamped to 0..1 before they are stored: -1 becomes 0 and 2 becomes 1. With only 0 and
// 1 in play each roll has a certain outcome, so the 20 repeats can't fail by chance.
TEST_F(TargetingTest, RoleRatiosAreClampedAndDecideTheRoll) {
    struct Caso {
        float support, flanker;
        float guardadoSupport, guardadoFlanker;
        NPC_Role rol;
    };
    const Caso casos[] = {
        {-1, 2, 0, 1, NPC_Role::Flanker},
        {1, 0, 1, 0, NPC_Role::Support},
        {0, 0, 0, 0, NPC_Role::Frontal},
    };
    Scr_BasicNPC& n = quieto({0, 0, 0});
    for (const Caso& c : casos) {
        Scr_BasicNPC::SetRoleRatios(c.support, c.flanker);
        EXPECT_EQ(RegistrosNpc::roleSupportRatio, c.guardadoSupport);
        EXPECT_EQ(RegistrosNpc::roleFlankerRatio, c.guardadoFlanker);
        for (int i = 0; i < 20; ++i) {
            n.RollRole();
            EXPECT_EQ(n.Role(), c.rol);
        }
    }
    Scr_BasicNPC::SetProbabilidadAtacarMiniBase(1.5f);
    EXPECT_EQ(RegistrosNpc::probabilidadAtacarMiniBase, 1.0f);
}

// The ratios are static, so this test needs the defaults in place when it starts. Over 4000 rolls
// a share of 0.4 has a standard deviation of about 0.008, so the 0.03 tolerance is nearly four
// deviations wide.
TEST_F(TargetingTest, DefaultRatiosGiveAboutOneFifthSupportAndTwoFifthsFlankers) {
    Scr_BasicNPC& n = quieto({0, 0, 0});
    int cuenta[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        n.RollRole();
        // Uses the role's enum value as an index, which requires the three roles to be numbered 0
        // to 2.
        ++cuenta[static_cast<int>(n.Role())];
    }
    EXPECT_NEAR(cuenta[static_cast<int>(NPC_Role::Support)] / 4000.0, 0.2, 0.03);
    EXPECT_NEAR(cuenta[static_cast<int>(NPC_Role::Flanker)] / 4000.0, 0.4, 0.03);
    EXPECT_NEAR(cuenta[static_cast<int>(NPC_Role::Frontal)] / 4000.0, 0.4, 0.03);
}

// The detection distance is exclusive: a player at exactly 15 m is passed over, one at 14.9 m is
// taken at the next tick.
TEST_F(TargetingTest, APlayerAtExactlyTheDetectionDistanceIsNotChosen) {
    Scr_PlayerStats& p = jugador({0, 0, 15});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    stepFrames(2);
    EXPECT_FALSE(z.currentTarget);
    p.transform().setPosition({0, 0, 14.9f});
    unTick();
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
}

TEST_F(TargetingTest, ThePlayerWinsATieAndANearerEnemyNpcWinsOverIt) {
    Scr_PlayerStats& p = jugador({0, 0, 10});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    Scr_BasicNPC& planta = quieto({10, 0, 0}, NPC_Class::Plant);
    // Long enough for a local scan to name the plant. Checking `targetNPC` first shows that the
    // player then wins a real tie at 10 m, not a contest without a rival.
    stepSeconds(1.0);
    EXPECT_EQ(z.targetNPC.get(), &planta);
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
    p.transform().setPosition({0, 0, 12});
    unTick();
    EXPECT_EQ(z.currentTarget.get(), &planta.transform());
}

TEST_F(TargetingTest, TheLocalScanRunsAtStartAndThenOnItsPeriod) {
    Scr_BasicNPC& z = quieto({0, 0, 0});
    stepFrames(2);
    Scr_BasicNPC& planta = quieto({5, 0, 0}, NPC_Class::Plant);
    // Started at about 0.03 s: the next scan is due half a second after the first.
    stepSeconds(0.4);
    EXPECT_FALSE(z.targetNPC);
    // The clock goes from about 0.43 s to 0.58 s, past the scan due at about 0.53 s. The plant
    // appeared after the first scan, so only this second one can find it.
    stepSeconds(0.15);
    EXPECT_EQ(z.targetNPC.get(), &planta);
}

TEST_F(TargetingTest, AFullBeanIsIgnoredUntilOneOfItsChasersLetsGo) {
    // About 50 m from the zombies, far beyond their detection distance, so the player doesn't
    // compete with the bean.
    jugador({40, 0, 40});
    Scr_BombaDeFrijol& b = frijol({0, 0, 0});
    std::vector<Scr_BasicNPC*> zombis;
    // The sixth is both the last created and the farthest from the bean, at about 7.1 m against 5
    // m for the first. A bean takes five chasers, so it is the one left out.
    for (int i = 0; i < 6; ++i) zombis.push_back(&quieto({float(i), 0, 5}));
    stepSeconds(0.1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zombis[i]->currentTarget.get(), &b.transform()) << i;
    EXPECT_FALSE(zombis[5]->targetBean);
    EXPECT_EQ(RegistrosNpc::BeanChasers[b.gameObject().id()], 5);

    engine::destroy(zombis[0]->gameObject());
    // The count drops as the chaser goes, before the sixth zombie has thought again; the tick that
    // follows lets it take the free place.
    stepFrames(1);
    EXPECT_EQ(RegistrosNpc::BeanChasers[b.gameObject().id()], 4);
    unTick();
    EXPECT_EQ(zombis[5]->targetBean.get(), &b);
    EXPECT_EQ(RegistrosNpc::BeanChasers[b.gameObject().id()], 5);

    // The count goes with its bean.
    const engine::ObjectId id = b.gameObject().id();
    engine::destroy(b.gameObject());
    stepFrames(1);
    unTick();
    EXPECT_EQ(RegistrosNpc::BeanChasers.count(id), 0u);
}

TEST_F(TargetingTest, PlantSideNpcsAndStructureOnlyZombiesAreNotLured) {
    frijol({0, 0, 0});
    Scr_BasicNPC& planta = quieto({0, 0, 3}, NPC_Class::Plant);
    Scr_BasicNPC& soloEstructuras = quieto({0, 0, -3});
    soloEstructuras.onlyAttackStructures = true;
    stepSeconds(0.5);
    EXPECT_FALSE(planta.targetBean);
    EXPECT_FALSE(soloEstructuras.targetBean);
    // Empty, not just zero: an NPC that can't be lured must not even create an entry for the bean.
    EXPECT_TRUE(RegistrosNpc::BeanChasers.empty());
}

// The player at 14 m would normally lose to the plant at 3 m, so targeting the player can only
// come from the aggro. The lock must still hold 4.5 s after the hit and be over by 5.5 s.
TEST_F(TargetingTest, AnEnemyHitLocksOnThePlayerForTheAggroTime) {
    Scr_PlayerStats& p = jugador({0, 0, 14});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    Scr_BasicNPC& cerca = quieto({3, 0, 0}, NPC_Class::Plant);
    stepSeconds(1.0);
    EXPECT_EQ(z.currentTarget.get(), &cerca.transform());

    BalaDePrueba bala;
    z.RecibirImpactoDeBala(bala);
    EXPECT_TRUE(z.isAggro);
    EXPECT_EQ(bala.consumida, 1);
    stepSeconds(4.5);
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
    // Then the nearer NPC wins again once a scan has named it.
    stepSeconds(1.0);
    EXPECT_FALSE(z.isAggro);
    EXPECT_EQ(z.currentTarget.get(), &cerca.transform());
}

// The side of the bullet decides the aggro, but it is consumed either way. A structure-only NPC
// does become aggro on impact; its next tick clears that and, with no structure about, leaves it
// without a target although the player is about 11 m away.
TEST_F(TargetingTest, OwnSideBulletsAreSpentWithoutAggroAndStructureOnlyNpcsDropItAtOnce) {
    jugador({0, 0, 10});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    Scr_BasicNPC& soloEstructuras = quieto({5, 0, 0});
    soloEstructuras.onlyAttackStructures = true;
    stepFrames(2);
    BalaDePrueba propia;
    propia.lado = NPC_Class::Zombie;
    z.RecibirImpactoDeBala(propia);
    EXPECT_FALSE(z.isAggro);
    EXPECT_EQ(propia.consumida, 1);

    BalaDePrueba enemiga;
    soloEstructuras.RecibirImpactoDeBala(enemiga);
    EXPECT_TRUE(soloEstructuras.isAggro);
    unTick();
    EXPECT_FALSE(soloEstructuras.isAggro);
    EXPECT_FALSE(soloEstructuras.currentTarget);
}

TEST_F(TargetingTest, ADownedPlayerIsDroppedAtTheNextTick) {
    Scr_PlayerStats& p = jugador({0, 0, 5});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    stepFrames(2);
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
    p.HealthPlayer(-1000);
    // Stops the test if the damage didn't down the player, since the dropped target would then
    // prove nothing.
    ASSERT_TRUE(p.isDown());
    unTick();
    EXPECT_FALSE(z.currentTarget);
}

// The zone is 1 m away, nearer than the 1.5 m from which an NPC does hit a player, so distance
// isn't what prevents the attack. The 2 s leave a full second after the spawn hold.
TEST_F(TargetingTest, WithNothingElseEveryNpcWalksToTheZoneAndNeverAttacksIt) {
    engine::GameObject& zona = engine::GameObject::create("Zona");
    zona.transform().setPosition({1, 0, 0});
    Scr_BasicNPC::SetZonaAtraccion(&zona.transform());
    Scr_BasicNPC& z = npc({0, 0, 0});
    stepSeconds(2.0);
    EXPECT_EQ(z.currentTarget.get(), &zona.transform());
    EXPECT_TRUE(z.isTargetZona);
    EXPECT_FALSE(z.isAttacking);
    EXPECT_TRUE(disparos(z).empty());
}

TEST_F(TargetingTest, AFallenMiniBaseIsLeftForTheNextOneAtOnce) {
    auto base = [](const glm::vec3& pos) -> MiniBaseDePrueba& {
        engine::GameObject& o = engine::GameObject::create("MiniBase");
        o.transform().setPosition(pos);
        MiniBaseDePrueba& b = o.addComponent<MiniBaseDePrueba>();
        RegistrosNpc::RegisterMiniBase(b);
        return b;
    };
    MiniBaseDePrueba& cerca = base({1.5f, 0, 0});
    MiniBaseDePrueba& lejos = base({40, 0, 0});
    Scr_BasicNPC::SetOleadaDefiendeBasesActiva(true);
    // A probability of 1 takes chance out of the choice, and both settings are made before the NPC
    // exists.
    Scr_BasicNPC::SetProbabilidadAtacarMiniBase(1);
    Scr_BasicNPC& z = quieto({0, 0, 0});
    stepSeconds(2.0);
    ASSERT_TRUE(z.priorizarMiniBase);
    ASSERT_EQ(z.currentTarget.get(), &cerca.transform());
    EXPECT_GT(cerca.danio, 0);

    // Each case knocks the near base out of play in its own way.
    struct Caso {
        const char* nombre;
        bool activa, destruida;
    };
    for (const Caso& c : {Caso{"destroyed", false, true}, Caso{"deactivated", false, false}}) {
        SCOPED_TRACE(c.nombre);
        cerca.activa = true;
        cerca.destruida = false;
        // In the second round the NPC is still bound for the far base from the round before; this
        // gives it time to return to the restored near one.
        stepSeconds(6.0);
        ASSERT_EQ(z.currentTarget.get(), &cerca.transform());
        cerca.activa = c.activa;
        cerca.destruida = c.destruida;
        unTick();
        EXPECT_NE(z.currentTarget.get(), &cerca.transform());
        // The cast selects the interface part of the object, the pointer type that
        // `targetEstructura` is compared as.
        EXPECT_NE(z.targetEstructura.get(), static_cast<IEstructuraAtacable*>(&cerca));
        // The global scan then sends it to the base still standing, however far.
        stepSeconds(5.5);
        // At 40 m the far base is well outside the local detection distance, so reaching it takes
        // the global scan, as `targetIsGlobal` confirms.
        EXPECT_EQ(z.currentTarget.get(), &lejos.transform());
        EXPECT_TRUE(z.targetIsGlobal);
    }
}

}  // namespace
