// Tombstones: warm-up, batches under their cap, expiry and hiding, destruction by damage, restarts, the
// health bridge and the messages when the scene has no wave spawner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "match/Scr_EstructuraHealthBridge.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_NPCSpawner.h"
#include "support/engine_fixture.h"

namespace {

// The two templates differ in the one thing the count depends on: zombi carries a Scr_BasicNPC,
// decorado carries none. Tests advance simulated time in steps and compare the tombstone's own
// count with the living NPCs in the scene.
class LapidaTest : public testing_support::EngineTest {
protected:
    LapidaTest() {
        zombi = &engine::GameObject::createTemplate("Zombi");
        zombi->addComponent<Scr_BasicNPC>();
        decorado = &engine::GameObject::createTemplate("Decorado");
    }
    // Tests that check the wave's count create this before the tombstone, because the search for
    // it has already happened by the time lapida() returns: the last test finds the warning in the
    // log at that point.
    Scr_NPCSpawner& spawner() {
        engine::GameObject& o = engine::GameObject::create("Oleadas");
        return o.addComponent<Scr_NPCSpawner>();
    }
    // Batches of exactly `tanda`, one every 5 s once spawning starts.
    Scr_EstructuraSpawner& lapida(int tanda = 3, bool sola = true) {
        // The settings go on a template that is then instantiated, so the returned copy starts
        // with them in place. Setting them on a live object would come too late for
        // activarAlIniciarEscena, which is read as the object starts.
        engine::GameObject& tpl = engine::GameObject::createTemplate("Lapida");
        Scr_EstructuraSpawner& l = tpl.addComponent<Scr_EstructuraSpawner>();
        l.listaPrefabs = {{"Zombi", zombi, 1}};
        // Equal minimum and maximum take the chance out of batch size and interval, which lets the
        // tests assert exact counts at exact times.
        l.minPorTanda = l.maxPorTanda = tanda;
        l.tiempoEntreTandasMin = l.tiempoEntreTandasMax = 5;
        l.activarAlIniciarEscena = sola;
        engine::GameObject& hijo = engine::GameObject::create("Modelo");
        hijo.addComponent<engine::Animator>();
        hijo.transform().setParent(&tpl.transform());
        return *engine::instantiate(tpl).getComponent<Scr_EstructuraSpawner>();
    }
    static int vivos() {
        int n = 0;
        // A killed NPC can still be found in the scene for a while, so the dead have to be
        // filtered out here.
        for (Scr_BasicNPC* z : engine::findAll<Scr_BasicNPC>()) n += z->isDead ? 0 : 1;
        return n;
    }
    engine::GameObject* zombi = nullptr;
    engine::GameObject* decorado = nullptr;
};

TEST_F(LapidaTest, WarmsUpSpawnsBatchesExpiresAndHides) {
    Scr_NPCSpawner& s = spawner();
    Scr_EstructuraSpawner& l = lapida();
    std::vector<std::string> eventos;
    l.OnEmpiezaASpawnear.add([&] { eventos.push_back("empieza"); });
    l.OnEstructuraExpiroPorTiempo.add([&] { eventos.push_back("expira"); });
    // The steps bracket each event: 2.9 s and 3.1 s lie either side of the 3 s warm-up, 7.9 s and
    // 8.2 s either side of the first batch at 3 + 5 = 8 s. The second batch is in by 13.2 s, and
    // at 18.2 s the third has found the cap full.
    stepSeconds(2.9);
    EXPECT_TRUE(l.EstaActiva());
    EXPECT_TRUE(eventos.empty());
    stepSeconds(0.2);
    EXPECT_EQ(eventos, std::vector<std::string>{"empieza"});
    stepSeconds(4.8);
    EXPECT_EQ(vivos(), 0) << "the first batch comes one interval after spawning starts";
    stepSeconds(0.3);
    EXPECT_EQ(vivos(), 3);
    EXPECT_EQ(l.InvocadosActuales(), 3);
    EXPECT_EQ(s.CurrentNPCs(), 3) << "counted into the wave";
    stepSeconds(5);
    EXPECT_EQ(vivos(), 6) << "the cap of 6 leaves room for exactly one more batch";
    stepSeconds(5);
    EXPECT_EQ(vivos(), 6);
    // These NPCs have no definition, and a single point of damage kills one. Its death has to
    // lower the tombstone's count and the wave's count together, hence the two checks.
    l.npcsGenerados[0]->TakeDamage(1, false);
    EXPECT_EQ(l.InvocadosActuales(), 5);
    EXPECT_EQ(s.CurrentNPCs(), 5);
    // The lifetime runs from the start of spawning, so it ends at 3 + 60 = 63 s and hiding follows
    // at 68 s. The clock stands at 65.2 s after this step, between the two, and at 70.3 s after
    // the next one.
    stepSeconds(47);  // 63 s from the start: the 60 s lifetime has run out
    EXPECT_FALSE(l.EstaActiva());
    EXPECT_EQ(eventos, (std::vector<std::string>{"empieza", "expira"}));
    EXPECT_TRUE(l.gameObject().activeSelf()) << "hidden only 5 s after the trigger";
    stepSeconds(5.1);
    EXPECT_FALSE(l.gameObject().activeSelf());
}

TEST_F(LapidaTest, ABatchNeverGoesOverTheCap) {
    struct Case {
        int vivos;
        int tanda;
        int nuevos;
    };
    // The cap of 6 decides the new ones: 5 alive leave room for 1 of 3, 6 leave none, and 2 + 2 =
    // 4 fits whole. A batch size of 0 creates nothing.
    for (const Case c : {Case{5, 3, 1}, Case{6, 3, 0}, Case{0, 0, 0}, Case{2, 2, 2}}) {
        SCOPED_TRACE(c.vivos);
        Scr_EstructuraSpawner& l = lapida(c.tanda);
        // The warm-up is removed before the first frame, so that frame already starts the spawning
        // and the interval counts from there.
        l.tiempoAntesDeSpawnear = 0;
        stepFrames(1);
        // The count is written directly, with no NPCs behind it; 5.05 s then covers exactly one
        // batch.
        l.invocadosActuales = c.vivos;
        stepSeconds(5.05);
        EXPECT_EQ(l.InvocadosActuales(), c.vivos + c.nuevos);
        // Without this the tombstones of earlier cases would go on spawning while the next case
        // runs.
        engine::destroy(l.gameObject());
        stepFrames(1);
    }
}

TEST_F(LapidaTest, DamageDuringTheWarmUpBreaksItBeforeItSpawns) {
    spawner();
    Scr_EstructuraSpawner& l = lapida();
    auto& bridge = l.gameObject().addComponent<Scr_EstructuraHealthBridge>();
    std::vector<std::string> eventos;
    l.OnEmpiezaASpawnear.add([&] { eventos.push_back("empieza"); });
    l.OnEstructuraDestruidaPorDanio.add([&] { eventos.push_back("destruida"); });
    stepSeconds(1);
    // One second in is well inside the 3 s warm-up. From 500 health this hit leaves 300, and the
    // next one of 300 brings it to exactly 0, which already counts as destroyed.
    bridge.TakeDamage(200);
    EXPECT_FLOAT_EQ(l.saludActual, 300) << "the bridge hands the amount on";
    bridge.TakeDamage(300);
    EXPECT_TRUE(l.EstaDestruida());
    EXPECT_FALSE(l.gameObject().activeSelf());
    // Longer than warm-up and first interval together (8 s), so a warm-up that survived the
    // destruction would show up as an event or an NPC.
    stepSeconds(10);
    EXPECT_EQ(eventos, std::vector<std::string>{"destruida"});
    EXPECT_EQ(vivos(), 0);
    // Health stays at 0 instead of going to -10, and a destroyed tombstone takes no further hits.
    l.RecibirDanio(10);
    EXPECT_FLOAT_EQ(l.saludActual, 0);
}

TEST_F(LapidaTest, NPCsOfAnEarlierRunNoLongerLowerTheCountAfterARestart) {
    spawner();
    Scr_EstructuraSpawner& l = lapida();
    // 3 s of warm-up plus one 5 s interval, with a small margin: exactly one batch.
    stepSeconds(8.1);
    ASSERT_EQ(l.InvocadosActuales(), 3);
    engine::Ref<Scr_BasicNPC> viejo = l.npcsGenerados[0];
    // A restart clears the count and refills the health but leaves the earlier NPCs alive, so
    // their later deaths must not be taken off the new run's count.
    l.Iniciar();
    EXPECT_EQ(l.InvocadosActuales(), 0);
    EXPECT_FLOAT_EQ(l.saludActual, 500);
    // The same 8.1 s as before give one batch again, so the restart goes through the whole warm-up
    // once more.
    stepSeconds(8.1);
    EXPECT_EQ(l.InvocadosActuales(), 3);
    viejo->TakeDamage(1, false);
    EXPECT_EQ(l.InvocadosActuales(), 3);
}

TEST_F(LapidaTest, WithoutAWaveSpawnerItWarnsAndEachNPCIsReportedUncounted) {
    Scr_EstructuraSpawner& l = lapida(2);
    l.listaPrefabs.push_back({"Decorado", decorado, 0});
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[Lapida] No se encontró Scr_NPCSpawner en la escena todavía. Se reintentará "
                               "antes de cada spawn para no perder el conteo de la oleada."));
    stepSeconds(8.1);
    // The draw between the two templates is random, so the number of NPCs among the two created
    // objects is not fixed. The checks compare with what is alive instead of with a constant.
    const int npcs = vivos();
    EXPECT_EQ(log().count(
                  "npcSpawner sigue siendo null: este NPC NO se contará para la condición de fin de oleada. "
                  "Revisa que exista un Scr_NPCSpawner en la escena."),
              npcs);
    EXPECT_EQ(l.InvocadosActuales(), npcs) << "a template without an NPC is created but not counted";
}

}  // namespace
