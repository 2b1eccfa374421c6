// The match loop, one timeline per shape of it: what the manager raises and pays, in order and when.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;

// One entry of the timeline: the text of an event and its time in seconds since the match was
// started by arrancar.
struct Evento {
    std::string nombre;
    double t;
};

class WaveManagerTest : public testing_support::EngineTest {
protected:
    WaveManagerTest() {
        // Fifty frames per second, fine enough to see the 0.2 s checks of the wave routines and to
        // compare times within 0.05 s.
        setFrameTime(0.02);
        // Payments need a wallet in the scene; without one no coins would be counted and no
        // "monedas" entries recorded.
        engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
        zombi = &engine::GameObject::createTemplate("Zombi");
        zombi->addComponent<Scr_BasicNPC>();
    }

    // A manager with its spawner, `estructuras` structures and the wave limit given; nothing is spawned
    // unless points are added.
    Scr_WaveManager& partida(LimiteOleadas limite, int estructuras = 2) {
        // The limit is static, so it is set before the manager exists and holds from its first
        // callback on.
        Scr_GameDifficultyManager::limiteOleadasActual = limite;
        for (int i = 0; i < estructuras; ++i) {
            engine::GameObject& e = engine::GameObject::create("Huerto" + std::to_string(i));
            this->estructuras.push_back(&e.addComponent<EstructuraSalud>());
        }
        engine::GameObject& o = engine::GameObject::create("Oleadas");
        o.addComponent<engine::AudioSource>();
        sp = &o.addComponent<Scr_NPCSpawner>();
        sp->activarIndicadores = false;
        wm = &o.addComponent<Scr_WaveManager>();
        return *wm;
    }
    // A spawn point giving exactly `n` NPCs per wave.
    void punto(int n) {
        engine::GameObject& p = engine::GameObject::create("Punto");
        Scr_NPCSpawner::DatosPuntoSpawn d;
        d.posicion = &p.transform();
        // Equal bounds take the chance out of the count. The zero radius, the single prefab and
        // the variation switched off below serve the same end.
        d.minNPCs = d.maxNPCs = n;
        d.radioSpawn = 0;
        sp->listaPuntosSpawn.push_back(d);
        sp->listaPrefabsNPC = {{"Zombi", zombi, 1}};
        sp->activarVariacionBase = false;
        sp->maxNPCsGlobal = 20;
        // Every call sets this back to one active point, so a test that wants more has to raise it
        // after its last call.
        sp->minPuntosActivos = sp->maxPuntosActivos = 1;
    }

    // `n` tombstones that start only from the wave, all of them drawn for a tombstone wave.
    std::vector<Scr_EstructuraSpawner*> sorteoDeLapidas(int n, float calentamiento, float vida) {
        // Needs the manager made by partida. The warm-up is the time from a tombstone's start to
        // its spawning and the lifetime is how long it then lasts, both in seconds.
        std::vector<Scr_EstructuraSpawner*> v;
        for (int i = 0; i < n; ++i) {
            engine::GameObject& o = engine::GameObject::create("Lapida" + std::to_string(i));
            Scr_EstructuraSpawner& l = o.addComponent<Scr_EstructuraSpawner>();
            l.activarAlIniciarEscena = false;
            l.tiempoAntesDeSpawnear = calentamiento;
            l.duracionVidaEstructura = vida;
            l.tiempoTrasTriggerParaApagar = 0;
            wm->lapidasDisponibles.push_back(&o);
            v.push_back(&l);
        }
        // Equal bounds make the draw take every tombstone, so the number of groups is the same on
        // each run.
        wm->minLapidasSorteo = wm->maxLapidasSorteo = n;
        return v;
    }

    // Starts the scene, listens to everything the manager says and raises the first structure.
    void arrancar() {
        // One frame lets the new components start before anything is recorded. Tests that change
        // the manager after arrancar rely on this too, since their values then come after its
        // start.
        stepFrames(1);
        auto rec = [this](std::string s) {
            eventos.push_back({std::move(s), engine::Time::timeAsDouble() - t0});
        };
        // The two wave types are written as digits side by side, so "iniciada 2 11" is wave 2 with
        // type 1 given twice.
        wm->OnOleadaIniciada.add([rec](int n, T a, T b) {
            rec("iniciada " + std::to_string(n) + " " + std::to_string(int(a)) + std::to_string(int(b)));
        });
        wm->OnOleadaTerminada.add([rec] { rec("terminada"); });
        wm->OnOleadaPerfecta.add([rec] { rec("perfecta"); });
        wm->OnDescansoIniciado.add([rec](float d) { rec("descanso " + redondo(d)); });
        wm->OnAvisoOleadaInminente.add([rec](float d) { rec("aviso " + redondo(d)); });
        wm->OnContrarrelojFin.add([rec] { rec("contrarreloj fin"); });
        wm->OnJuegoPerdido.add([rec] { rec("perdido"); });
        wm->OnPartidaCompletada.add([rec] { rec("completada"); });
        wm->OnTodasLasOleadasCompletadas.add([rec](int n) { rec("todas " + std::to_string(n)); });
        wm->OnLapidasAlzadas.add([rec] { rec("lapidas"); });
        wm->OnBastionWaveFinalizada.add([rec](bool ok) { rec(ok ? "bastion ok" : "bastion danio"); });
        Scr_PlayerCoins::OnCoinsChanged.add([rec](int total) { rec("monedas " + std::to_string(total)); });
        // Taken after subscribing and just before the raise, so the first rest is recorded at time
        // 0.
        t0 = engine::Time::timeAsDouble();
        EstructuraSalud::OnEstructuraLevantada.raise();
    }
    // One decimal hides float noise, so rest and warning lengths can be compared as text.
    static std::string redondo(float v) {
        char b[16];
        std::snprintf(b, sizeof b, "%.1f", v);
        return b;
    }
    // The time is absolute, counted from the start of the match. Only the remainder is stepped, so
    // the rounding of one call to whole frames does not add up over several.
    void avanzarHasta(double t) { stepSeconds(t - (engine::Time::timeAsDouble() - t0)); }
    void matarTodos() {
        // One point of damage is enough to kill an NPC of the template used here.
        for (Scr_BasicNPC* n : engine::findAll<Scr_BasicNPC>()) n->TakeDamage(1, false);
    }

    // Names in order, each at its time give or take two frames.
    void esperar(const std::vector<Evento>& esperados) {
        std::vector<std::string> a, b;
        for (const Evento& e : eventos) a.push_back(e.nombre);
        for (const Evento& e : esperados) b.push_back(e.nombre);
        // Names are compared first because the loop below indexes both lists by the same number. A
        // failed assertion leaves only this helper, so the calling test still runs its remaining
        // checks.
        ASSERT_EQ(a, b);
        for (std::size_t i = 0; i < eventos.size(); ++i)
            EXPECT_NEAR(eventos[i].t, esperados[i].t, 0.05) << eventos[i].nombre;
    }

    engine::GameObject* zombi = nullptr;
    Scr_WaveManager* wm = nullptr;
    Scr_NPCSpawner* sp = nullptr;
    // Filled by partida and not owned here; it has to be cleared when the scene is emptied within
    // a test, or its pointers would dangle.
    std::vector<EstructuraSalud*> estructuras;
    std::vector<Evento> eventos;
    double t0 = 0;
};

// With nothing spawned a wave ends at once; the adaptive rest then reads a poor wave: 21.5 s.
TEST_F(WaveManagerTest, NormalMatchOfFiveWavesEndsWithTheVictoryCoins) {
    partida(LimiteOleadas::Cinco).eventosDisponibles.clear();
    arrancar();
    avanzarHasta(130);
    std::vector<Evento> e = {{"descanso 20.0", 0}, {"aviso 5.0", 15}};
    for (int n = 1; n <= 5; ++n) {
        // The first rest lasts 20 s. Each later wave follows 2 s of end wait and 21.5 s of rest,
        // so wave 3 starts at 20 + 2 * 23.5 = 67.
        const double inicio = 20 + (n - 1) * 23.5;
        e.push_back({"iniciada " + std::to_string(n) + " 00", inicio});
        if (n == 5) break;
        e.push_back({"monedas " + std::to_string(25 * n), inicio + 2});
        e.push_back({"perfecta", inicio + 2});
        e.push_back({"descanso 21.5", inicio + 2});
        // The warning comes 5 s before the next wave: 2 + 21.5 - 5 = 18.5 s after this one began.
        e.push_back({"aviso 5.0", inicio + 18.5});
    }
    // Wave 5 starts at 114 and ends at 116. The total goes from 100 to 400 in a single change, and
    // the match then raises its completion instead of a perfect wave and a rest.
    e.push_back({"monedas 400", 116});
    e.push_back({"completada", 116});
    e.push_back({"todas 5", 121});
    esperar(e);
    EXPECT_EQ(wm->waveCount, 5);
}

TEST_F(WaveManagerTest, ARestShorterThanTheWarningWarnsAtOnce) {
    partida(LimiteOleadas::Cinco).eventosDisponibles.clear();
    arrancar();
    // Equal bounds pin the adaptive rest to 3 s. The first rest is not adaptive and keeps its 20
    // s.
    wm->intervaloMinimo = wm->intervaloMaximo = 3;
    avanzarHasta(26);
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 00", 20},
             {"monedas 25", 22},
             {"perfecta", 22},
             {"descanso 3.0", 22},
             {"aviso 3.0", 22},
             {"iniciada 2 00", 25}});
}

TEST_F(WaveManagerTest, CompletingTheMatchClearsTheChosenInterfaceElements) {
    partida(LimiteOleadas::Cinco).eventosDisponibles.clear();
    engine::GameObject& a = engine::GameObject::create("Contador");
    engine::GameObject& b = engine::GameObject::create("Banner");
    a.transform().setLocalPosition({10, 20, 0});
    // The null entry has to be passed over without stopping the elements after it.
    wm->uiParaOcultarAlCompletar = {&a, nullptr, &b};
    arrancar();
    // This is 119.35 s, while the first element is still moving up and fading. By 119.83 s, the
    // second stop, both have to be gone.
    avanzarHasta(116 + 2.9 + 0.15 + 0.3);
    // The test never adds this component, so the manager has to supply it for the fade. The
    // assertion guards the dereference below.
    ASSERT_TRUE(a.getComponent<engine::CanvasGroup>());
    EXPECT_TRUE(a.activeSelf()) << "half way out";
    EXPECT_GT(a.transform().localPosition().y, 20);
    EXPECT_LT(a.getComponent<engine::CanvasGroup>()->alpha, 1);
    avanzarHasta(116 + 2.9 + 0.08 + 0.15 + 0.6 + 0.1);
    for (engine::GameObject* o : {&a, &b}) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->getComponent<engine::CanvasGroup>()->alpha, 0);
    }
}

TEST_F(WaveManagerTest, ADefeatDuringTheHandOffTakesAwayWhatWasLeavingAndLeavesTheRest) {
    partida(LimiteOleadas::Cinco).eventosDisponibles.clear();
    engine::GameObject& a = engine::GameObject::create("Contador");
    engine::GameObject& b = engine::GameObject::create("Banner");
    wm->uiParaOcultarAlCompletar = {&a, &b};
    // A full second between elements leaves a moment at which the first is on its way out and the
    // second untouched.
    wm->staggerOcultarUI = 1;
    arrancar();
    avanzarHasta(116 + 2.9 + 0.3);
    // More than the 2500 health of a structure, and losing one of the two is enough to lose the
    // match.
    estructuras[0]->RecibirDanio(5000);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.getComponent<engine::CanvasGroup>()->alpha, 0);
    EXPECT_TRUE(b.activeSelf()) << "not reached yet: left as it was";
    EXPECT_FALSE(b.getComponent<engine::CanvasGroup>());
    // The final "todas" event would be due at 121, so running on to 130 shows that the defeat
    // cancelled it.
    avanzarHasta(130);
    EXPECT_EQ(eventos.back().nombre, "perdido");
}

TEST_F(WaveManagerTest, ARushWaveFollowsTheEndWaitWithoutARest) {
    // With a single type on offer every special wave is a rush, since one type alone may repeat.
    partida(LimiteOleadas::Cinco).eventosDisponibles = {T::RushWave};
    arrancar();
    wm->bonusProbabilidadEspecialDificultad = 1;  // every later wave is special
    avanzarHasta(36);
    // From wave 2 on each start carries the time of the previous wave's end, with no rest or
    // warning between. A rush wave pays 50 where a normal one pays 25, yet the last payment is the
    // same 300 as in the normal match: 175 + 300 = 475.
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 00", 20},
             {"monedas 25", 22},
             {"perfecta", 22},
             {"iniciada 2 11", 22},
             {"monedas 75", 24},
             {"perfecta", 24},
             {"iniciada 3 11", 24},
             {"monedas 125", 26},
             {"perfecta", 26},
             {"iniciada 4 11", 26},
             {"monedas 175", 28},
             {"perfecta", 28},
             {"iniciada 5 11", 28},
             {"monedas 475", 30},
             {"completada", 30},
             {"todas 5", 35}});
}

TEST_F(WaveManagerTest, APhaseWhoseNPCsNeverDieHoldsTheWaveNoLongerThanTheDeathWaitWould) {
    partida(LimiteOleadas::Cinco).eventosDisponibles.clear();
    punto(3);
    punto(3);
    // Has to follow both calls above, each of which sets the number of active points to one.
    sp->minPuntosActivos = sp->maxPuntosActivos = 2;  // two phases of one point each
    arrancar();
    // The wave began at 20, so this is half a second before its 300 s run out.
    avanzarHasta(319.5);
    EXPECT_EQ(sp->SpawnedNPCsTotal(), 3) << "the second phase waits for the first one's dead";
    EXPECT_EQ(engine::findAll<Scr_BasicNPC>().size(), 3u);
    avanzarHasta(323);
    // Given up 300 s into the wave; the phase sees it at its next check of 0.2 s, then the 2 s end wait.
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 00", 20},
             {"monedas 25", 322.1},
             {"perfecta", 322.1},
             {"descanso 21.5", 322.1}});
    EXPECT_TRUE(engine::findAll<Scr_BasicNPC>().empty());
    EXPECT_EQ(sp->SpawnedNPCsTotal(), 3) << "the rest of the wave is given up";
}

TEST_F(WaveManagerTest, ATimeAttackAtItsLimitRemovesTheNPCsAndDamagesEveryStructure) {
    // A limit of 3 s at one update each 0.2 s gives the 15 updates expected below, the last with
    // nothing left.
    partida(LimiteOleadas::Cinco).tiempoLimiteContrarreloj = 3;
    punto(2);
    arrancar();
    wm->tipoOleadaSiguiente = T::ContrarrelojWave;
    int actualizaciones = 0;
    float ultimo = -1;
    wm->OnContrarrelojActualizado.add([&](float r) {
        ++actualizaciones;
        ultimo = r;
    });
    avanzarHasta(21);
    // Two NPCs from the point and one added for this type of wave.
    EXPECT_EQ(sp->CurrentNPCs(), 3) << "one extra NPC per point";
    avanzarHasta(25.5);
    EXPECT_EQ(actualizaciones, 15);
    EXPECT_NEAR(ultimo, 0, 1e-5);
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 66", 20},
             {"contrarreloj fin", 23},
             {"monedas 50", 25},
             {"terminada", 25},
             {"descanso 21.5", 25}});
    // The penalty is a tenth of the maximum health: 2500 - 250 = 2250. That damage is also why the
    // wave is recorded as "terminada" and not "perfecta".
    for (EstructuraSalud* s : estructuras) EXPECT_FLOAT_EQ(s->saludActual, 2250);
    stepFrames(1);
    EXPECT_TRUE(engine::findAll<Scr_BasicNPC>().empty());
}

TEST_F(WaveManagerTest, ATimeAttackWhoseNPCsAllDieEndsEarlyWithoutPenalty) {
    // Far longer than the test runs, so only the death of the NPCs can end the wave.
    partida(LimiteOleadas::Cinco).tiempoLimiteContrarreloj = 75;
    punto(2);
    arrancar();
    wm->tipoOleadaSiguiente = T::ContrarrelojWave;
    avanzarHasta(21);
    matarTodos();
    avanzarHasta(24);
    // With every NPC killed and no damage taken the rest falls to its minimum of 8 s. The warning
    // for it would be due at 26.2, after the last step.
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 66", 20},
             {"contrarreloj fin", 21.2},  // the next 0.2 s check
             {"monedas 50", 23.2},
             {"perfecta", 23.2},
             {"descanso 8.0", 23.2}});
    for (EstructuraSalud* s : estructuras) EXPECT_FLOAT_EQ(s->saludActual, 2500);
}

TEST_F(WaveManagerTest, ATombstoneWaveRunsItsGroupsOneAfterTheOther) {
    partida(LimiteOleadas::Cinco);
    // Three tombstones make two groups, hence two warnings. Each has a warm-up of 1 s and a
    // lifetime of 2 s.
    const std::vector<Scr_EstructuraSpawner*> lapidas = sorteoDeLapidas(3, 1, 2);
    arrancar();
    wm->tipoOleadaSiguiente = T::TumbasWave;
    avanzarHasta(30);
    // The second group rises at 24.2 and lives until 26.2, which is seen at 26.4. The end wait of
    // 2 s then gives 28.4.
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 88", 20},
             {"lapidas", 21},    // the first group's warm-up
             {"lapidas", 24.2},  // its lifetime ends at 23, seen at the 23.2 check; then the second warms up
             {"monedas 50", 28.4},
             {"perfecta", 28.4},
             {"descanso 21.5", 28.4}});
    eventos.clear();
    for (Scr_EstructuraSpawner* l : lapidas) {
        // Starting the tombstones again outside a wave shows that the manager no longer listens:
        // the step to 32 passes their warm-up and nothing may be recorded.
        l->Iniciar();
        EXPECT_EQ(l->OnEmpiezaASpawnear.size(), 0u) << "a group lets go of its tombstones at its end";
    }
    avanzarHasta(32);
    esperar({});
}

TEST_F(WaveManagerTest, TombstonesWithoutAWarmUpStillWarnOncePerGroup) {
    partida(LimiteOleadas::Cinco);
    // Both tombstones fall into one group and begin to spawn at once, so a warning raised for each
    // of them would count 2.
    sorteoDeLapidas(2, 0, 1);
    arrancar();
    wm->tipoOleadaSiguiente = T::TumbasWave;
    avanzarHasta(21);
    int avisos = 0;
    for (const Evento& e : eventos) avisos += e.nombre == "lapidas";
    EXPECT_EQ(avisos, 1);
}

TEST_F(WaveManagerTest, ADefendTheBasesWaveActivatesBasesAndPutsThemAwayAtItsEnd) {
    partida(LimiteOleadas::Cinco);
    std::vector<MiniBaseSalud*> bases;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& o = engine::GameObject::create("Base" + std::to_string(i));
        bases.push_back(&o.addComponent<MiniBaseSalud>());
        wm->minibasesDisponibles.push_back(bases.back());
        // The bases begin inactive, so any that is awake later was woken by the wave.
        o.setActive(false);
    }
    int activadas = 0;
    bool banderaAlActivar = false;
    MiniBaseSalud::OnMiniBaseActivada.add([&](MiniBaseSalud*) {
        ++activadas;
        // The flag is read inside the handler because its value after the step would not tell
        // whether it was set before or after the activation.
        banderaAlActivar = RegistrosNpc::oleadaDefiendeBasesActiva;
    });
    wm->probabilidadAtacarMiniBase = 0.4f;
    arrancar();
    wm->tipoOleadaSiguiente = T::DefiendeBasesWave;
    avanzarHasta(21);
    EXPECT_EQ(activadas, 2);
    EXPECT_TRUE(banderaAlActivar) << "the NPCs know of the wave before its bases wake";
    EXPECT_FLOAT_EQ(RegistrosNpc::probabilidadAtacarMiniBase, 0.4f);
    ASSERT_EQ(wm->minibasesActivasEnOleada.size(), 2u);
    EXPECT_EQ(Scr_BasicNPC::GetAllMiniBases().size(), 2u) << "only the woken bases are enabled";
    // Destroys one active base, to show that this does not lose the match and that the base is
    // restored when it is put away.
    wm->minibasesActivasEnOleada[0]->RecibirDanio(5000);
    avanzarHasta(23);
    // The wave spawns nothing and ends at 22. By then all three bases are inactive again and none
    // still counts as destroyed, so they can serve in a later wave.
    for (MiniBaseSalud* b : bases) {
        EXPECT_FALSE(b->EstaActiva());
        EXPECT_FALSE(b->EstaDestruida());
        EXPECT_FALSE(b->gameObject().activeSelf());
    }
    EXPECT_TRUE(wm->minibasesActivasEnOleada.empty());
    EXPECT_TRUE(Scr_BasicNPC::GetAllMiniBases().empty());
    EXPECT_FALSE(RegistrosNpc::oleadaDefiendeBasesActiva);
    EXPECT_FLOAT_EQ(RegistrosNpc::probabilidadAtacarMiniBase, 0.4f) << "the probability outlives the wave";
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 50) << "a lost mini base costs nothing";
    EXPECT_FALSE(wm->juegoPerdido);
}

TEST_F(WaveManagerTest, ABastionWavePaysByWhetherAStructureWasHurt) {
    partida(LimiteOleadas::Cinco).eventosDisponibles = {T::BastionWave};
    arrancar();
    // Forces the type of wave 1. The two settings around it make wave 2 a bastion as well, so one
    // match shows both outcomes.
    wm->tipoOleadaSiguiente = T::BastionWave;
    wm->bonusProbabilidadEspecialDificultad = 1;
    avanzarHasta(21);
    // The wave spawns nothing, so at 21 it is already in the 2 s before its end. One point of
    // damage halves the pay: 25 here against 50 for the unhurt second wave.
    estructuras[0]->RecibirDanio(1);  // during the end wait still counts
    avanzarHasta(23);
    avanzarHasta(47);
    esperar({{"descanso 20.0", 0},
             {"aviso 5.0", 15},
             {"iniciada 1 55", 20},
             {"bastion danio", 22},
             {"monedas 25", 22},
             {"terminada", 22},
             {"descanso 21.5", 22},
             {"aviso 5.0", 38.5},
             {"iniciada 2 55", 43.5},
             {"bastion ok", 45.5},
             {"monedas 75", 45.5},
             {"perfecta", 45.5},
             {"descanso 21.5", 45.5}});
    // The one handler left belongs to the manager itself and stays for the whole match.
    EXPECT_EQ(EstructuraSalud::OnAlgunaEstructuraDaniada.size(), 1u) << "the bastion handler is gone";
}

TEST_F(WaveManagerTest, AnEndlessMatchHealsEveryStructureAfterEachWave) {
    partida(LimiteOleadas::Infinitas).eventosDisponibles.clear();
    arrancar();
    // Leaves 2150 of 2500. Each wave gives back 100, so the health reads 2250 after the first and
    // 2350 after the second.
    for (EstructuraSalud* s : estructuras) s->RecibirDanio(350);
    avanzarHasta(22.1);
    for (EstructuraSalud* s : estructuras) EXPECT_FLOAT_EQ(s->saludActual, 2250);
    avanzarHasta(45.6);
    for (EstructuraSalud* s : estructuras) EXPECT_FLOAT_EQ(s->saludActual, 2350);
    avanzarHasta(500);
    // Waves come every 23.5 s from 20 on, so the 21st starts at 20 + 20 * 23.5 = 490 and has been
    // paid by 500.
    EXPECT_EQ(wm->waveCount, 21) << "the loop never ends by itself";
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 25 * 21);
    for (EstructuraSalud* s : estructuras) EXPECT_FLOAT_EQ(s->saludActual, 2500) << "capped at the maximum";
}

TEST_F(WaveManagerTest, ADefeatStopsEveryRoutineAndLeavesNothingHalfDone) {
    struct Case {
        const char* name;
        T tipo;
        double cuando;
    };
    const Case cases[] = {
        {"during the first rest", T::Normal, 10},
        {"during a tombstone group", T::TumbasWave, 20.5},
        {"during a time attack", T::ContrarrelojWave, 21},
        {"during a bastion wave", T::BastionWave, 21},
        {"during the end wait", T::Normal, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is taken before anything is destroyed. A handle may no longer lead to an object
        // by its turn, hence the null check.
        const std::vector<engine::SlotHandle> objetos = eng().sceneObjects();
        for (engine::SlotHandle h : objetos)
            if (engine::GameObject* o = eng().object(h)) eng().destroy(*o);
        // Lets the old objects finish their destruction before the statics are reset and the next
        // match is built.
        stepFrames(1);
        engine::StaticReset::resetAll();
        estructuras.clear();
        eventos.clear();
        // Emptying the scene also removed the wallet made by the fixture, so each case needs its
        // own.
        engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
        partida(LimiteOleadas::Cinco);
        punto(3);
        engine::GameObject& lo = engine::GameObject::create("Lapida");
        Scr_EstructuraSpawner& l = lo.addComponent<Scr_EstructuraSpawner>();
        l.activarAlIniciarEscena = false;
        wm->lapidasDisponibles = {&lo};
        wm->minLapidasSorteo = wm->maxLapidasSorteo = 1;
        // Gives the ticking loop something to play, without which the check that it has stopped
        // would prove little.
        wm->sonidoTictacContrarreloj = engine::AudioClip::create("tic", 1);
        arrancar();
        wm->tipoOleadaSiguiente = c.tipo;
        avanzarHasta(c.cuando);
        // No frame is stepped before the checks below, so the defeat has to stop the routines and
        // drop their handlers within this call.
        estructuras[1]->RecibirDanio(5000);
        EXPECT_TRUE(wm->juegoPerdido);
        EXPECT_EQ(eventos.back().nombre, "perdido");
        EXPECT_EQ(l.OnEmpiezaASpawnear.size(), 0u);
        EXPECT_EQ(EstructuraSalud::OnAlgunaEstructuraDaniada.size(), 1u) << "only the manager's own handler";
        EXPECT_FALSE(wm->audioSourceLoop->isPlaying());
        const std::size_t antes = eventos.size();
        // A second lost structure and another start signal, the two things that might set the
        // match going again. The following 60 s have to add no event.
        estructuras[0]->RecibirDanio(5000);
        EstructuraSalud::OnEstructuraLevantada.raise();
        avanzarHasta(c.cuando + 60);
        EXPECT_EQ(eventos.size(), antes) << "a lost match raises nothing more";
    }
}

TEST_F(WaveManagerTest, RestLengthsFollowTheWave) {
    partida(LimiteOleadas::Cinco);
    // Lets the manager start before its statistics are set by hand.
    stepFrames(1);
    struct Case {
        int spawned, kills;
        float danio;
        int perdidas;
        float descanso;
    };
    // Each row is read against the 8 s minimum. A lost structure adds 9 s and damage of 20 or of
    // 16 adds the same 3.6 s, so damage counts in steps. A wave that spawned nothing gets 21.5 s
    // without dividing by zero, and the worst row stops at the 35 s maximum.
    const Case cases[] = {
        {10, 6, 20, 0, 11.6f}, {10, 6, 0, 0, 8},       {10, 5, 50, 0, 30.5f}, {0, 0, 0, 0, 21.5f},
        {10, 10, 0, 1, 17},    {10, 10, 16, 1, 20.6f}, {10, 2, 41, 1, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descanso);
        sp->IniciarOleada(T::Normal, 1);
        std::vector<engine::GameObject*> npcs;
        for (int i = 0; i < c.spawned; ++i) {
            engine::GameObject& o = engine::instantiate(*zombi);
            // Registered by hand to set the number of NPCs the spawner has counted for the wave,
            // with no spawn routine or frames needed.
            sp->RegistrarNPCExterno(o.getComponent<Scr_BasicNPC>());
        }
        wm->killsEnOleada = c.kills;
        wm->danioRecibidoEnOleada = c.danio;
        wm->estructurasPerdidasOleada = c.perdidas;
        EXPECT_NEAR(wm->CalcularIntervaloAdaptativo(), c.descanso, 1e-4f);
        sp->ForzarLimpiezaNPCs();
    }
    wm->activarIntervaloAdaptativo = false;
    // With the adaptive rest off the plain interval of 20 is returned, whatever the last row left
    // in the statistics.
    EXPECT_FLOAT_EQ(wm->CalcularIntervaloAdaptativo(), 20);
}

TEST_F(WaveManagerTest, TheDifficultyScalesRestsPenaltyAndTimeLimit) {
    struct Case {
        Dificultad d;
        float intervalo, minimo, maximo, penalizacion, limite;
    };
    // All three rest lengths share one factor: 1.25, 1, 0.85 and 0.65. The penalty and the time
    // limit rise with the difficulty instead, and the limit is rounded to whole seconds: 75 * 0.75
    // = 56.25 gives 56.
    const Case cases[] = {
        {Dificultad::Facil, 25, 10, 43.75f, 0.06f, 56},
        {Dificultad::Normal, 20, 8, 35, 0.1f, 75},
        {Dificultad::Dificil, 17, 6.8f, 29.75f, 0.125f, 86},  // 86.25 rounds to 86
        {Dificultad::Locura, 13, 5.2f, 22.75f, 0.16f, 98},    // 97.5 rounds half to even: 98
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.d));
        Scr_GameDifficultyManager::dificultadActual = c.d;
        // A new manager for each row, because scaling works on the current values and a second
        // pass would multiply what the first had changed.
        engine::GameObject& o = engine::GameObject::create("Otra");
        Scr_WaveManager& m = o.addComponent<Scr_WaveManager>();
        m.AplicarDificultad();
        EXPECT_FLOAT_EQ(m.waveInterval, c.intervalo);
        EXPECT_FLOAT_EQ(m.intervaloMinimo, c.minimo);
        EXPECT_FLOAT_EQ(m.intervaloMaximo, c.maximo);
        EXPECT_FLOAT_EQ(m.porcentajeDanioEstructura, c.penalizacion);
        EXPECT_FLOAT_EQ(m.tiempoLimiteContrarreloj, c.limite);
    }
}

TEST_F(WaveManagerTest, SpecialWavesComeOnTheirNumbersAndNeverRepeatAType) {
    Scr_WaveManager& m = partida(LimiteOleadas::Cinco);
    for (int n = 1; n <= 20; ++n) {
        // The multiples of five, 7, 12 and 17, and 3 on its own. Wave 2 is not forced although it
        // is five before 7.
        const bool forzada =
            n == 3 || n == 5 || n == 7 || n == 10 || n == 12 || n == 15 || n == 17 || n == 20;
        EXPECT_EQ(Scr_WaveManager::EsOleadaEspecial(n), forzada) << n;
    }
    // Forced numbers only (no streak draws matter for them): the type never repeats at once.
    T anterior = T::Normal;
    int especialesTrasEspecial = 0, noForzadasTrasEspecial = 0;
    for (int i = 0; i < 4000; ++i) {
        const int n = 1 + i % 20;
        // Read before the draw, which replaces the flag with the result of the new wave.
        const bool venia = m.ultimaOleadaFueEspecial;
        const T t = m.DeterminarTipoOleada(n);
        if (venia && t != T::Normal) {
            EXPECT_NE(t, anterior);
        }
        if (Scr_WaveManager::EsOleadaEspecial(n)) {
            EXPECT_NE(t, T::Normal) << n;
        }
        if (venia && !Scr_WaveManager::EsOleadaEspecial(n)) {
            ++noForzadasTrasEspecial;
            especialesTrasEspecial += t != T::Normal;
        }
        // The draw only returns the type. Storing it here, as a running match would, is what lets
        // the next draw avoid it.
        m.tipoOleadaActual = t;
        anterior = t;
    }
    // Each forced number is followed by an unforced one, so 200 rounds of 20 waves give about 1600
    // samples or more. Their standard deviation is near 0.0125, which puts the tolerance at about
    // four times that.
    EXPECT_NEAR(double(especialesTrasEspecial) / noForzadasTrasEspecial, 0.5, 0.05) << "a streak";
    m.eventosDisponibles = {T::HordeWave};
    m.ultimaOleadaFueEspecial = true;
    m.tipoOleadaActual = T::HordeWave;
    EXPECT_EQ(m.DeterminarTipoOleada(5), T::HordeWave) << "a single type may repeat";
    m.eventosDisponibles.clear();
    // Wave 5 is forced to be special, but with no type on offer it still falls back to a normal
    // one.
    EXPECT_EQ(m.DeterminarTipoOleada(5), T::Normal);
}

}  // namespace
