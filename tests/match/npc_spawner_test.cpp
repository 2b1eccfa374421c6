// The wave spawner: caps and counts by difficulty and wave type, fresh points first, phases that open
// once most of the previous phase is dead, weighted templates, the per-NPC copy of its definition.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_SpawnIndicator.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/graphic.h"
#include "match/Scr_NPCSpawner.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;

// Both templates share one definition, with round values (100 health, 10 damage) that make scaled
// results easy to read. The sharing matters: several tests check that giving an NPC its own
// numbers leaves this object untouched.
class NpcSpawnerTest : public testing_support::EngineTest {
protected:
    NpcSpawnerTest() {
        definicion = std::make_shared<Scrb_NpcStats>();
        definicion->maxHealth = 100;
        definicion->damage = 10;
        zombi = plantilla("Zombi");
        bomba = plantilla("Bomba");
    }
    engine::GameObject* plantilla(const char* nombre) {
        engine::GameObject& t = engine::GameObject::createTemplate(nombre);
        Scr_BasicNPC& n = t.addComponent<Scr_BasicNPC>();
        n.npcStatsData = definicion;
        // The agent is there because wave types change its speed along with the NPC's own
        // moveSpeed.
        t.addComponent<engine::NavMeshAgent>();
        return &t;
    }
    // `puntos` valid points of exactly `porPunto` NPCs each; created at once, after the difficulty is set.
    Scr_NPCSpawner& spawner(int puntos, int porPunto) {
        // The points and settings go on the template first, since the copy works out its global
        // cap from them as it is created: 3 points of at most 5 give 15 before the difficulty.
        // Fields changed on the returned spawner later leave that cap as it is.
        engine::GameObject& tpl = engine::GameObject::createTemplate("OleadasTpl");
        Scr_NPCSpawner& s = tpl.addComponent<Scr_NPCSpawner>();
        for (int i = 0; i < puntos; ++i) {
            engine::GameObject& p = engine::GameObject::create("Punto" + std::to_string(i));
            p.transform().setPosition({10.0f * i, 0, 0});
            Scr_NPCSpawner::DatosPuntoSpawn d;
            d.posicion = &p.transform();
            // Minimum equal to maximum removes the random count per point.
            d.minNPCs = d.maxNPCs = porPunto;
            d.radioSpawn = 0;
            s.listaPuntosSpawn.push_back(d);
        }
        s.listaPrefabsNPC = {{"Zombi", zombi, 1}};
        // Variation and indicators are off by default here so that counts and stats come out
        // exact; the tests about them switch them on.
        s.activarVariacionBase = false;
        s.activarIndicadores = false;
        return *engine::instantiate(tpl).getComponent<Scr_NPCSpawner>();
    }
    static std::vector<Scr_BasicNPC*> vivos() {
        std::vector<Scr_BasicNPC*> v;
        for (Scr_BasicNPC* n : engine::findAll<Scr_BasicNPC>())
            if (!n->isDead) v.push_back(n);
        return v;
    }
    // vivos() is evaluated once, before the loop, so the deaths do not disturb the list being
    // walked. Asking for more than are alive kills those there are.
    static void matar(int n) {
        for (Scr_BasicNPC* z : vivos())
            if (n-- > 0) z->TakeDamage(1000000, false);
    }
    std::shared_ptr<Scrb_NpcStats> definicion;
    engine::GameObject* zombi = nullptr;
    engine::GameObject* bomba = nullptr;
};

TEST_F(NpcSpawnerTest, CapAndCountsFollowTheDifficultyAndTheWaveType) {
    struct Case {
        Dificultad d;
        int cap;  // three points of at most 5
        // The elite columns round twice: the wave type first turns 5 into 4 and 3 into 2, and the
        // difficulty then scales that. At Dificil 2 x 1.2 = 2.4 gives 2 and 4 x 1.2 = 4.8 gives 5.
        // Scaling by the difficulty first would not give the 2.
        int normal5, elite5, normal3, elite3;
    };
    // Float32 products rounded half to even: 22.5 -> 22, 7.5 -> 8, 4.5 -> 4, 3.2 -> 3.
    const Case cases[] = {
        {Dificultad::Facil, 12, 4, 3, 2, 2},
        {Dificultad::Normal, 15, 5, 4, 3, 2},
        {Dificultad::Dificil, 18, 6, 5, 4, 2},
        {Dificultad::Locura, 22, 8, 6, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.d));
        // Has to come before spawner(), because the cap is computed from the difficulty when the
        // spawner is created.
        Scr_GameDifficultyManager::dificultadActual = c.d;
        Scr_NPCSpawner& s = spawner(3, 5);
        EXPECT_EQ(s.maxNPCsGlobal, c.cap);
        // Copies, so that changing p3 to 3 NPCs does not touch the spawner's own list.
        Scr_NPCSpawner::DatosPuntoSpawn p5 = s.listaPuntosSpawn[0], p3 = p5;
        p3.minNPCs = p3.maxNPCs = 3;
        for (T tipo : {T::Normal, T::EliteWave, T::BastionWave, T::HordeWave}) {
            s.IniciarOleada(tipo, 1);
            // A horde gives the same number as a normal wave here. Its doubling is applied later,
            // while the wave is being spawned, and the next test checks it there.
            const bool reducida = tipo == T::EliteWave || tipo == T::BastionWave;
            EXPECT_EQ(s.CantidadASpawnear(p5, 0), reducida ? c.elite5 : c.normal5) << int(tipo);
            EXPECT_EQ(s.CantidadASpawnear(p3, 0), reducida ? c.elite3 : c.normal3) << int(tipo);
        }
    }
}

TEST_F(NpcSpawnerTest, HordeDoublesAndTimeAttackAddsOneAtEachPoint) {
    struct Case {
        T tipo;
        int ola;
        int npcs;
    };
    // Wave 3 adds the bonus of waveCount / 3 = 1 to the base of 3.
    for (const Case c : {Case{T::Normal, 1, 3}, Case{T::HordeWave, 1, 6}, Case{T::ContrarrelojWave, 1, 4},
                         Case{T::EliteWave, 3, 3}, Case{T::Normal, 3, 4}}) {
        SCOPED_TRACE(int(c.tipo));
        Scr_NPCSpawner& s = spawner(1, 3);
        s.minPuntosActivos = s.maxPuntosActivos = 1;
        // With one point of 3 the computed cap would be about 3 and would cut the larger cases, so
        // it is lifted out of the way.
        s.maxNPCsGlobal = 100;
        s.IniciarOleada(c.tipo, c.ola);
        s.startRoutine(s.SpawnWaveTotal());
        // 2.5 s is more than the largest case, six NPCs, needs to come out.
        stepSeconds(0.3 * 8 + 0.1);
        EXPECT_EQ(s.SpawnedNPCsTotal(), c.npcs);
        EXPECT_EQ(s.CurrentNPCs(), c.npcs);
        // Removes this case's NPCs, and the frame lets the removal finish, before the next case
        // builds its own spawner.
        s.ForzarLimpiezaNPCs();
        stepFrames(1);
    }
}

TEST_F(NpcSpawnerTest, TheCapStopsAPointForGood) {
    Scr_NPCSpawner& s = spawner(1, 5);
    // Overrides the computed cap. The horde point wants 5 x 2 = 10 NPCs and is stopped at 3.
    s.maxNPCsGlobal = 3;
    s.minPuntosActivos = s.maxPuntosActivos = 1;
    s.IniciarOleada(T::HordeWave, 1);
    s.startRoutine(s.SpawnWaveTotal());
    stepSeconds(1);
    // Two deaths bring the living down to 1 and leave room for two more, yet the total stays at 3:
    // a point that met the cap does not resume when room appears.
    matar(2);
    stepSeconds(4);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 3);
    EXPECT_EQ(s.CurrentNPCs(), 1);
    std::vector<std::pair<int, int>> avisos;
    s.OnZombiesActualizado.add([&](int a, int b) { avisos.emplace_back(a, b); });
    // The clean-up zeroes the living count but keeps the wave's total of 3, and it sends no notice
    // of its own: the list ends up with just the one from NotificarZombies.
    s.ForzarLimpiezaNPCs();
    EXPECT_EQ(s.CurrentNPCs(), 0);
    s.NotificarZombies();
    EXPECT_EQ(avisos, (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(NpcSpawnerTest, FreshPointsComeFirst) {
    Scr_NPCSpawner& s = spawner(5, 3);
    // The choice is random, so it is repeated many times; the used points are set again on each
    // pass to start from the same state.
    for (int i = 0; i < 200; ++i) {
        s.indicesPuntosUltimosUsados = {0, 1};
        const Scr_NPCSpawner::Seleccion sel = s.SeleccionarCandidatos({0, 1, 2, 3, 4});
        ASSERT_GE(sel.k, 2);
        ASSERT_LE(sel.k, 3);
        // With 0 and 1 just used, the candidates are exactly the other three. k says how many of
        // them to open, here 2 or 3.
        EXPECT_EQ(std::set<int>(sel.candidatos.begin(), sel.candidatos.end()), (std::set<int>{2, 3, 4}));
    }
    // With two points no fresh choice is possible: both may serve again.
    s.indicesPuntosUltimosUsados = {0, 1};
    EXPECT_EQ(s.SeleccionarCandidatos({0, 1}).candidatos.size(), 2u);
    // More active points than exist, or none asked for, stay within the points.
    s.indicesPuntosUltimosUsados.clear();
    s.minPuntosActivos = s.maxPuntosActivos = 9;
    EXPECT_EQ(s.SeleccionarCandidatos({0, 1, 2}).k, 3);
    s.minPuntosActivos = s.maxPuntosActivos = 0;
    EXPECT_EQ(s.SeleccionarCandidatos({0, 1, 2}).k, 1);
    // With no points at all the lower limit of one does not apply, so the caller gets 0 and has
    // nothing to open.
    EXPECT_EQ(s.SeleccionarCandidatos({}).k, 0);
}

TEST_F(NpcSpawnerTest, TheNextPhaseOpensOnceSixtyPercentOfThisPhaseIsDead) {
    Scr_NPCSpawner& s = spawner(2, 5);
    s.minPuntosActivos = s.maxPuntosActivos = 2;
    // An NPC left from an earlier wave neither holds the phase nor counts as its dead.
    engine::GameObject& viejo = engine::instantiate(*zombi);
    // Registered before the wave begins, so it is part of the living count when IniciarOleada runs
    // and stays in it, while belonging to no phase.
    s.RegistrarNPCExterno(viejo.getComponent<Scr_BasicNPC>());
    s.IniciarOleada(T::Normal, 1);
    EXPECT_EQ(s.CurrentNPCs(), 1);
    // The handle is kept to see when the routine ends.
    engine::RoutineHandle h = s.startRoutine(s.SpawnWaveTotal());
    stepSeconds(2);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 5) << "one point per phase in wave 1";
    // Killing blows: every NPC starts with its definition's health.
    for (Scr_BasicNPC* n : vivos())
        if (&n->gameObject() != &viejo) {
            n->TakeDamage(1000000, false);
            break;
        }
    stepSeconds(0.5);
    // If deaths were measured by the overall living count, this one would be taken for a death in
    // the phase.
    viejo.getComponent<Scr_BasicNPC>()->TakeDamage(1000000, false);
    // The list is taken once, so fase[0] and fase[1] stay the same two NPCs whatever dies in
    // between.
    std::vector<Scr_BasicNPC*> fase;
    for (Scr_BasicNPC* n : vivos()) fase.push_back(n);
    ASSERT_EQ(fase.size(), 4u);
    fase[0]->TakeDamage(1000000, false);
    stepSeconds(2);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 5) << "2 of 5 dead: not yet ceil(0.6 x 5) = 3";
    fase[1]->TakeDamage(1000000, false);
    // The third death reaches the threshold. After these 0.75 s the second phase has opened and
    // let out its first NPC, 5 + 1 = 6; the remaining four follow within the next 2 s.
    stepSeconds(0.2 + 0.5 + 0.05);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 6);
    stepSeconds(2);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 10);
    // The routine ends once the last phase has spawned and does not wait for its NPCs to die.
    EXPECT_FALSE(h);
    EXPECT_EQ(s.indicesPuntosUltimosUsados, (std::set<int>{0, 1}));
}

TEST_F(NpcSpawnerTest, PhasesGrowWithTheWaveAndNeverHoldNoPoint) {
    Scr_NPCSpawner& s = spawner(4, 1);
    struct Case {
        int base, avanzado, ola, puntos;
    };
    // Waves 1-3 the base size, from wave 6 the advanced one; a size of 0 or less is one point.
    for (const Case c :
         {Case{1, 2, 3, 1}, Case{1, 2, 6, 2}, Case{1, 3, 9, 3}, Case{0, 2, 1, 1}, Case{1, -4, 7, 1}}) {
        s.puntosPorFaseBase = c.base;
        s.puntosPorFaseAvanzado = c.avanzado;
        // Set directly, without IniciarOleada, because the phase size depends on nothing else but
        // the two sizes above.
        s.waveCount = c.ola;
        EXPECT_EQ(s.CalcularPuntosPorFase(), c.puntos) << c.ola;
    }
    s.puntosPorFaseBase = 1;
    s.puntosPorFaseAvanzado = 3;
    s.waveCount = 4;  // one third of the way from the base to the advanced size
    int avanzadas = 0;
    // From wave 3 to wave 6 the chance of the advanced size grows evenly: (4 - 3) / (6 - 3) = 1/3
    // in wave 4. With 3000 draws the share strays by about 0.009, so a tolerance of 0.03 leaves
    // ample room.
    for (int i = 0; i < 3000; ++i) avanzadas += s.CalcularPuntosPorFase() == 3;
    EXPECT_NEAR(avanzadas / 3000.0, 1.0 / 3, 0.03);
}

TEST_F(NpcSpawnerTest, APhaseCutShortByTheCapCountsItsUnspawnedNPCsAsDead) {
    Scr_NPCSpawner& s = spawner(2, 5);
    s.minPuntosActivos = s.maxPuntosActivos = 2;
    // Less than one point's 5 NPCs, so the first phase cannot be completed.
    s.maxNPCsGlobal = 2;
    s.IniciarOleada(T::Normal, 1);
    engine::RoutineHandle h = s.startRoutine(s.SpawnWaveTotal());
    // 2 of 5 spawned: the 3 never spawned already reach ceil(0.6 x 5), so the next phase opens at once and
    // its point, meeting the cap, stops for good; the wave's spawning is over.
    stepSeconds(1.5);
    // Both NPCs are still alive at this point. If the phase waited for 3 real deaths, the routine
    // would never end.
    EXPECT_FALSE(h);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 2);
    // The second point counts as used although the cap kept it from spawning anything.
    EXPECT_EQ(s.indicesPuntosUltimosUsados, (std::set<int>{0, 1}));
}

TEST_F(NpcSpawnerTest, TemplatesAreDrawnByWeightsThatFlattenInLongMatches) {
    Scr_NPCSpawner& s = spawner(1, 1);
    // The entry without a template is never drawn, in spite of its weight of 50, and a weight of 0
    // counts as 1, so B keeps a chance: A gets 5 / (5 + 1) at first.
    s.listaPrefabsNPC = {{"A", zombi, 5}, {"sin", nullptr, 50}, {"B", bomba, 0}};
    struct Case {
        int ola;
        double pA;
    };
    // From wave 15 on A's weight drops by one every five waves, down to 1: 4/5, 3/4, 2/3 and
    // finally 1/2 at wave 30, where both are equal and nothing changes any more.
    for (const Case c : {Case{1, 5.0 / 6}, Case{14, 5.0 / 6}, Case{15, 4.0 / 5}, Case{20, 3.0 / 4},
                         Case{25, 2.0 / 3}, Case{30, 0.5}, Case{60, 0.5}}) {
        s.waveCount = c.ola;
        int a = 0;
        const int n = 6000;
        for (int i = 0; i < n; ++i) {
            const engine::GameObject* t = s.SeleccionarPrefabAleatorio();
            ASSERT_TRUE(t == zombi || t == bomba);
            a += t == zombi;
        }
        // Over 6000 draws the share strays by at most about 0.0065 as a standard deviation, so
        // 0.025 does not fail by chance in practice.
        EXPECT_NEAR(double(a) / n, c.pA, 0.025) << c.ola;
    }
}

TEST_F(NpcSpawnerTest, WithoutATemplateNothingIsSpawnedOrCounted) {
    Scr_NPCSpawner& s = spawner(1, 3);
    s.listaPrefabsNPC = {{"vacia", nullptr, 1}};
    s.IniciarOleada(T::Normal, 1);
    // The null result tells the caller that nothing was created, and neither counter may move, or
    // the wave would wait for an NPC that does not exist.
    EXPECT_EQ(s.SpawnNPC(*s.listaPuntosSpawn[0].posicion.get(), 0, 0, nullptr), nullptr);
    EXPECT_EQ(s.CurrentNPCs(), 0);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 0);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning, "ninguna entrada de listaPrefabsNPC tiene plantilla"));
}

TEST_F(NpcSpawnerTest, EliteAndHordeNPCsGetTheirOwnScaledCopy) {
    Scr_NPCSpawner& s = spawner(1, 1);
    const engine::Transform& p = *s.listaPuntosSpawn[0].posicion.get();
    struct Case {
        T tipo;
        // An elite keeps its health and doubles its damage, 10 to 20. A horde NPC has half of
        // both: health 1 would give 0.5, which rounds to 0, and is lifted back to 1 so that it
        // does not start dead.
        int vida, salud, danio, danioEsperado;
        float escala, velocidad;
        bool copia;
    };
    // Without the variation only elite and horde NPCs need a copy of their own.
    const Case cases[] = {
        {T::EliteWave, 100, 100, 10, 20, 1.5f, 1.35f, true},
        {T::HordeWave, 101, 50, 5, 2, 1, 1, true},  // 50.5 and 2.5 round half to even
        {T::BastionWave, 100, 100, 10, 10, 1, 0.9f, false},
        {T::ContrarrelojWave, 100, 100, 10, 10, 1, 1.25f, false},
        {T::HordeWave, 1, 1, 0, 0, 1, 1, true},  // never below 1 health or 0 damage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tipo));
        definicion->maxHealth = c.vida;
        definicion->damage = c.danio;
        // The type is fixed when the NPC is spawned, so the wave has to be started before
        // SpawnNPC.
        s.IniciarOleada(c.tipo, 1);
        Scr_BasicNPC& n = *s.SpawnNPC(p, 0, 0, nullptr)->getComponent<Scr_BasicNPC>();
        EXPECT_EQ(n.npcStatsData->maxHealth, c.salud);
        if (c.copia) {
            // No frame has passed since the spawn, so SpawnNPC itself has to bring the current
            // health in line with the scaled maximum.
            EXPECT_EQ(n.currentHealth, c.salud);
        }
        EXPECT_EQ(n.npcStatsData->damage, c.danioEsperado);
        EXPECT_FLOAT_EQ(n.transform().localScale().x, c.escala);
        // The NPC's speed and the agent's have to change together; for an elite both are 3.5 x
        // 1.35 = 4.725.
        EXPECT_FLOAT_EQ(n.moveSpeed, 3.5f * c.velocidad);
        EXPECT_FLOAT_EQ(n.gameObject().getComponent<engine::NavMeshAgent>()->speed, 3.5f * c.velocidad);
        EXPECT_EQ(definicion->maxHealth, c.vida) << "the shared asset is never changed";
        EXPECT_EQ(definicion->damage, c.danio);
        // Compares the objects and not their values. Bastion and time attack change nothing but
        // speed, which lives on the NPC, so they can go on sharing the definition.
        EXPECT_EQ(n.npcStatsData.get() != definicion.get(), c.copia);
    }
}

TEST_F(NpcSpawnerTest, TheVariationAndTheDifficultyScaleEachNPC) {
    Scr_GameDifficultyManager::dificultadActual = Dificultad::Locura;  // stats x 1.35
    Scr_NPCSpawner& s = spawner(1, 1);
    s.activarVariacionBase = true;
    s.IniciarOleada(T::Normal, 1);
    // The variation is random, so the limits are checked over many NPCs. The health limits are a
    // whole number beyond the exact ones to allow for rounding.
    for (int i = 0; i < 50; ++i) {
        Scr_BasicNPC& n =
            *s.SpawnNPC(*s.listaPuntosSpawn[0].posicion.get(), 0, 0, nullptr)->getComponent<Scr_BasicNPC>();
        EXPECT_GE(n.npcStatsData->maxHealth, 121);  // 100 x 0.9 x 1.35 = 121.5
        EXPECT_LE(n.npcStatsData->maxHealth, 149);  // 100 x 1.1 x 1.35 = 148.5
        EXPECT_GE(n.transform().localScale().x, 0.9f);
        EXPECT_LE(n.transform().localScale().x, 1.1f);
        // The difficulty's 1.35 appears in the health limits but not in those for size and speed:
        // it leaves these two alone.
        EXPECT_GE(n.moveSpeed, 3.5f * 0.9f - 1e-5f);
        EXPECT_LE(n.moveSpeed, 3.5f * 1.1f + 1e-5f);
    }
    EXPECT_EQ(definicion->maxHealth, 100);
}

TEST_F(NpcSpawnerTest, ABombWaveGivesOneBombNPCAtItsFirstPointWithTheBombIcon) {
    Scr_NPCSpawner& s = spawner(3, 2);
    s.prefabNPCBomba = bomba;
    s.activarIndicadores = true;
    s.iconoIndicador = engine::UiAssets::addSprite("punto", 8, 8);
    s.iconoIndicadorBomba = engine::UiAssets::addSprite("bomba", 8, 8);
    // Three points are chosen, yet after 1.5 s two have opened; the third belongs to a later
    // phase, which waits for deaths that do not come here.
    s.minPuntosActivos = s.maxPuntosActivos = 3;
    s.IniciarOleada(T::BombaWave, 1);
    s.startRoutine(s.SpawnWaveTotal());
    stepSeconds(1.5);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 1 + 2) << "the bomb point's single NPC and one normal point";
    std::vector<std::string> iconos;
    for (Scr_SpawnIndicator* i : engine::findAll<Scr_SpawnIndicator>()) {
        iconos.push_back(i->imagen->sprite->name);
        EXPECT_FLOAT_EQ(i->imagen->color.g, 0.3f) << "the special colour";
    }
    // The bomb point's indicator comes first and is the only one with the bomb icon.
    EXPECT_EQ(iconos, (std::vector<std::string>{"bomba", "punto"}));
    int bombas = 0;
    for (const engine::SlotHandle h : eng().sceneObjects())
        if (engine::GameObject* o = eng().object(h)) bombas += o->name.rfind("Bomba", 0) == 0;
    EXPECT_EQ(bombas, 1);
}

TEST_F(NpcSpawnerTest, TheDripSpawnsSmallBatchesUpToTheCapUntilStopped) {
    Scr_NPCSpawner& s = spawner(2, 5);  // cap 10
    // Indicators are switched on and given an icon, so their absence at the end is due to the drip
    // and not to the settings.
    s.activarIndicadores = true;
    s.iconoIndicador = engine::UiAssets::addSprite("punto", 8, 8);
    // An elite wave is started first so that there is a wave type for the drip to reset.
    s.IniciarOleada(T::EliteWave, 7);
    s.IniciarGoteo();
    EXPECT_EQ(s.tipoOleadaActual, T::Normal) << "drip NPCs get no wave-type changes";
    EXPECT_EQ(s.SpawnedNPCsTotal(), 3) << "the first batch at once, without pauses";
    stepSeconds(4.05);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 6);
    // The batches of 3 come at 0, 4, 8 and 12 s: 3, 6, 9, and then 1 instead of 3 because the cap
    // is 10.
    stepSeconds(8.05);
    EXPECT_EQ(s.CurrentNPCs(), 10) << "the cap cuts the fourth batch short";
    // Killing them all makes room under the cap, so if nothing more comes in the next 10 s it is
    // because the drip was stopped.
    matar(10);
    s.DetenerGoteo();
    stepSeconds(10);
    EXPECT_EQ(s.SpawnedNPCsTotal(), 10);
    EXPECT_TRUE(engine::findAll<Scr_SpawnIndicator>().empty()) << "the drip shows no indicators";
}

TEST_F(NpcSpawnerTest, DeathsAndNewWavesKeepTheCountHonest) {
    Scr_NPCSpawner& s = spawner(1, 1);
    std::vector<std::pair<int, int>> avisos;
    s.OnZombiesActualizado.add([&](int a, int b) { avisos.emplace_back(a, b); });
    s.IniciarOleada(T::Normal, 1);
    s.SpawnNPC(*s.listaPuntosSpawn[0].posicion.get(), 0, 0, nullptr);
    s.SpawnNPC(*s.listaPuntosSpawn[0].posicion.get(), 0, 0, nullptr);
    matar(1);
    // The NPC killed just before is still in the scene while it fades. The new wave recounts the
    // living and starts its own total at 0.
    s.IniciarOleada(T::Normal, 2);
    EXPECT_EQ(s.CurrentNPCs(), 1) << "the fading dead one no longer counts, the living one does";
    EXPECT_EQ(s.SpawnedNPCsTotal(), 0);
    matar(1);
    // Nobody is left alive, so this kills nothing and adds no notice.
    matar(1);
    // Each pair is living and total: two spawns, one death in wave 1, one in wave 2 with its total
    // still at 0. Starting a wave sends no notice.
    EXPECT_EQ(avisos, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {1, 2}, {0, 0}}));
    // A null NPC is ignored and must not raise the count.
    s.RegistrarNPCExterno(nullptr);
    EXPECT_EQ(s.CurrentNPCs(), 0);
}

}  // namespace
