// Basic NPCs against the match's structures: the global structure scan, bites on structures, mini bases
// during a defend-the-bases wave, kills heard by the wave manager, and the class-wide match state a wave
// manager clears.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/npc_fixture.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_WaveManager.h"

namespace {

using npc_test::NpcFixture;

class NpcStructuresTest : public NpcFixture {
protected:
    // The maximum is set before the first step, because the current health is taken from it later:
    // one bite of 10 leaves 990 in the bite test. Pass Zombie as the class to get a structure on
    // the zombies' own side.
    EstructuraSalud& estructura(const glm::vec3& pos, NPC_Class clase = NPC_Class::Plant) {
        engine::GameObject& o = engine::GameObject::create("Huerto");
        o.transform().setPosition(pos);
        EstructuraSalud& e = o.addComponent<EstructuraSalud>();
        e.estructuraClass = clase;
        e.saludMaxima = 1000;
        return e;
    }
    MiniBaseSalud& miniBase(const glm::vec3& pos, bool activa) {
        engine::GameObject& o = engine::GameObject::create("MiniBase");
        o.transform().setPosition(pos);
        MiniBaseSalud& m = o.addComponent<MiniBaseSalud>();
        m.activa = activa;
        return m;
    }
    // With no walking speed, the distances a test sets up are not changed by the zombie's own
    // steps.
    Scr_BasicNPC& quieto(const glm::vec3& pos) {
        Scr_BasicNPC& n = npc(pos);
        n.moveSpeed = 0;
        return n;
    }
};

TEST_F(NpcStructuresTest, AFarStructureFromTheGlobalScanStaysTheTargetUntilSomethingNearerComes) {
    EstructuraSalud& lejos = estructura({0, 0, 40});
    estructura({0, 0, 45}, NPC_Class::Zombie);  // its own side's: never a target
    Scr_BasicNPC& z = quieto({0, 0, 0});
    // Brackets the first scan: nothing is targeted at 0.9 s, and the far structure is by 1.2 s.
    stepSeconds(0.9);
    EXPECT_FALSE(z.currentTarget);
    stepSeconds(0.3);
    EXPECT_EQ(z.currentTarget.get(), &lejos.transform());
    EXPECT_TRUE(z.targetIsGlobal);
    // Long enough for a target 40 away to be dropped if the ordinary detection range were applied
    // to it.
    stepSeconds(2.0);
    EXPECT_EQ(z.currentTarget.get(), &lejos.transform());

    // Within range it competes by distance: a nearer player wins.
    lejos.transform().setPosition({0, 0, 12});
    // The player at 8 beats the structure now at 12, and the target stops counting as a global
    // one.
    Scr_PlayerStats& p = jugador({0, 0, 8});
    stepSeconds(0.7);
    EXPECT_FALSE(z.targetIsGlobal);
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
}

TEST_F(NpcStructuresTest, StructuresAreBittenFromTheirOwnLongerRange) {
    EstructuraSalud& e = estructura({0, 0, 3.2f});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    // Time for exactly one bite: 1000 - 10 = 990.
    stepSeconds(1.4);
    EXPECT_FLOAT_EQ(z.CurrentAttackRange(), z.distanceToAttackStructure);
    EXPECT_FLOAT_EQ(e.saludActual, 990);
}

TEST_F(NpcStructuresTest, ACrowdOnOneStructureComesWithinReachAndEveryOneBites) {
    // Slots on the ring and the push of their neighbours must not leave any of them standing just out
    // of reach; a ninth without a slot walks up to the structure itself.
    EstructuraSalud& e = estructura({0, 0, 0});
    // Nine biters at 10 a second could take 9 * 10 * 15 = 1350 over the test, more than the
    // helper's 1000.
    e.saludMaxima = 100000;
    std::vector<Scr_BasicNPC*> zombis;
    // Steps of 25 degrees put the nine between 0 and 200 degrees on a circle of radius 14, so they
    // arrive crowded on one side. The detection range of 20 covers that distance.
    for (int i = 0; i < 9; ++i) {
        const float a = glm::radians(25.0f * static_cast<float>(i));
        zombis.push_back(&npc({14 * std::sin(a), 0, 14 * std::cos(a)}));
        zombis.back()->distanceToDetect = 20;
    }
    stepSeconds(12);
    for (const Scr_BasicNPC* z : zombis) {
        ASSERT_EQ(z->currentTarget.get(), &e.transform());
        EXPECT_LE(glm::distance(z->transform().position(), e.transform().position()),
                  z->distanceToAttackStructure);
    }
    const float antes = e.saludActual;
    // Three seconds are run but only two bites each are demanded, 180 in all, since the biters
    // need not be in step with the window.
    stepSeconds(3);
    // Each bites once a second for 10.
    EXPECT_LE(e.saludActual, antes - 9 * 2 * 10);
}

TEST_F(NpcStructuresTest, DuringADefendTheBasesWaveMostZombiesGoForActiveMiniBasesOnly) {
    Scr_BasicNPC::SetOleadaDefiendeBasesActiva(true);
    Scr_BasicNPC::SetProbabilidadAtacarMiniBase(0.7f);
    // The plant structure at 5 and the inactive base at 3 are both nearer than the active base at
    // 30, so choosing by distance alone would fail the test.
    estructura({0, 0, 5});
    MiniBaseSalud& inactiva = miniBase({0, 0, 3}, false);
    MiniBaseSalud& activa = miniBase({0, 0, 30}, true);
    std::vector<Scr_BasicNPC*> zombis;
    for (int i = 0; i < 300; ++i) zombis.push_back(&quieto({0, 0, 0}));
    stepSeconds(1.4);
    int priorizan = 0;
    for (Scr_BasicNPC* z : zombis) {
        if (!z->priorizarMiniBase) continue;
        ++priorizan;
        EXPECT_EQ(z->currentTarget.get(), &activa.transform());
    }
    // The margin accepts 186 to 234 of the 300 zombies. The expected spread of such a draw is
    // about 8 around 210, so this is three deviations each way.
    EXPECT_NEAR(priorizan / 300.0, 0.7, 0.08);

    // With no mini base left they fall back to the zone.
    engine::GameObject& zona = engine::GameObject::create("Zona");
    zona.transform().setPosition({-20, 0, 0});
    Scr_BasicNPC::SetZonaAtraccion(&zona.transform());
    // The inactive base is still in the world here, so going to the zone also shows that it does
    // not count as one left.
    Scr_BasicNPC::UnregisterMiniBase(activa);
    engine::destroy(activa.gameObject());
    stepSeconds(0.7);
    for (Scr_BasicNPC* z : zombis)
        if (z->priorizarMiniBase) {
            EXPECT_EQ(z->currentTarget.get(), &zona.transform());
        }
    (void)inactiva;
}

TEST_F(NpcStructuresTest, TheWaveManagerHearsKillsAndClearsTheMatchStateWhenItStartsAndGoes) {
    Scr_PlayerStats& p = jugador({0, 0, 5});
    Scr_BasicNPC& z = quieto({0, 0, 0});
    Scr_BombaDeFrijol& b = frijol({0, 0, 0});
    stepSeconds(1.4);
    // Play itself has filled both maps by now, with one chaser counted under the bean's object id.
    ASSERT_EQ(RegistrosNpc::BeanChasers.count(b.gameObject().id()), 1u);
    ASSERT_FALSE(RegistrosNpc::AttackSlots.empty());

    // Sets the same four pieces of class-wide state that limpio checks. The key 12345 is made up,
    // so no live object has to exist for its entry.
    const auto ensuciar = [&] {
        engine::GameObject& zona = engine::GameObject::create("Zona");
        Scr_BasicNPC::SetZonaAtraccion(&zona.transform());
        Scr_BasicNPC::SetOleadaDefiendeBasesActiva(true);
        RegistrosNpc::BeanChasers[12345] = 3;
        RegistrosNpc::AttackSlots[12345] = {true};
    };
    const auto limpio = [] {
        return !RegistrosNpc::zonaAtraccion && !RegistrosNpc::oleadaDefiendeBasesActiva &&
               RegistrosNpc::BeanChasers.empty() && RegistrosNpc::AttackSlots.empty();
    };
    ensuciar();
    Scr_WaveManager& wm = engine::GameObject::create("Oleadas").addComponent<Scr_WaveManager>();
    stepFrames(1);
    EXPECT_TRUE(limpio());
    EXPECT_EQ(RegistrosNpc::AllNPCs.size(), 1u);  // the live NPC stays listed

    z.TakeDamage(1000, true);
    EXPECT_EQ(wm.killsEnOleada, 1);
    EXPECT_EQ(p.killCount, 1);

    // Dirtied again because the start already cleared everything; otherwise the check after the
    // manager's destruction would pass without proving anything.
    ensuciar();
    engine::destroy(wm.gameObject());
    stepFrames(1);
    EXPECT_TRUE(limpio());
}

}  // namespace
