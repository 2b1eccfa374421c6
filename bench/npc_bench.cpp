// Frame cost of 100, 300 and 1,000 basic NPCs chasing a player and biting structures on a 60 x 60 m map
// with crates that hide some of them, at 1/60 s, spawned over one second; and the one frame in which 200
// of them die at once.
// Reported per frame: mean and worst (ms), and heap allocations in the steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "bench/support/alloc_counter.h"
#include "combat/Scr_PlayerStats.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/static_geometry.h"
#include "match/EstructuraSalud.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kMedio = 30.0f;
constexpr int kCajas = 24;
constexpr int kCapaCajas = engine::LayerMask::kGround;

using Reloj = std::chrono::steady_clock;

double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Partida {
    engine::Engine eng;
    engine::RandomGenerator azar{11};
    std::vector<Scr_BasicNPC*> npcs;

    explicit Partida(int cuantos) {
        engine::Physics::setGravity(glm::vec3(0.0f));
        engine::StaticGeometry g;
        engine::appendBox(g, {0, -0.5f, 0}, {kMedio, 0.5f, kMedio});
        for (int i = 0; i < kCajas; ++i) {
            const glm::vec3 c(azar.range(-25.0f, 25.0f), 1, azar.range(-25.0f, 25.0f));
            if (glm::length(glm::vec2(c.x, c.z)) < 6) continue;  // keep the player's spot open
            engine::appendBox(g, c, {1, 1, 1});
            engine::GameObject& caja = engine::GameObject::create("Caja");
            caja.layer = kCapaCajas;
            caja.transform().setPosition(c);
            caja.addComponent<engine::BoxCollider>().setSize(glm::vec3(2));
        }
        eng.service<engine::NavSystem>().build(g);

        engine::GameObject& j = engine::GameObject::create("Jugador");
        j.layer = engine::LayerMask::kPlayer;
        Scr_PlayerStats& p = j.addComponent<Scr_PlayerStats>();
        auto datosJugador = std::make_shared<Scrb_PlayerStats>();
        datosJugador->maxHealthPlayer = 1000000000;
        p.playerStatsData = datosJugador;
        p.playerClass = NPC_Class::Plant;

        for (const glm::vec3 pos :
             {glm::vec3(-20, 0, -20), glm::vec3(20, 0, -20), glm::vec3(-20, 0, 20), glm::vec3(20, 0, 20)}) {
            engine::GameObject& o = engine::GameObject::create("Huerto");
            o.transform().setPosition(pos);
            EstructuraSalud& e = o.addComponent<EstructuraSalud>();
            e.saludMaxima = 1e9f;
            Scr_BasicNPC::RegisterStructure(e);
        }

        auto def = std::make_shared<Scrb_NpcStats>();
        def->npcWeapon = NPC_Weapon::melee;
        def->maxHealth = 100;
        def->damage = 1;
        def->fireRate = 1;
        engine::GameObject& t = engine::GameObject::createTemplate("Zombi");
        t.layer = engine::LayerMask::kNpc;
        t.addComponent<engine::BoxCollider>().setSize(glm::vec3(1, 2, 1));
        t.addComponent<engine::NavMeshAgent>();
        Scr_BasicNPC& plantilla = t.addComponent<Scr_BasicNPC>();
        plantilla.npcClass = NPC_Class::Zombie;
        plantilla.npcStatsData = def;
        plantilla.capaObstaculos = 1 << kCapaCajas;
        // Spawned over one second, as a spawner does, so their ticks and scans do not all fall in one frame.
        for (int i = 0; i < cuantos; ++i) {
            const glm::vec3 pos(azar.range(-28.0f, 28.0f), 0, azar.range(-28.0f, 28.0f));
            engine::GameObject& o = engine::instantiate(t, pos, glm::quat(1, 0, 0, 0));
            npcs.push_back(o.getComponent<Scr_BasicNPC>());
            if (i % std::max(1, cuantos / 60) == 0) eng.step(kFrame);
        }
        // Past the spawn hold, every NPC walking or biting, paths planned and buffers at their size.
        for (int f = 0; f < 600; ++f) eng.step(kFrame);
    }
};

void BM_NpcsChasing(benchmark::State& state) {
    Partida partida(static_cast<int>(state.range(0)));
    double total = 0, peor = 0;
    long frames = 0;
    const long allocsAntes = bench::allocationCount();
    for (auto _ : state) {
        const auto t0 = Reloj::now();
        partida.eng.step(kFrame);
        const double d = ms(Reloj::now() - t0);
        total += d;
        peor = std::max(peor, d);
        ++frames;
    }
    state.counters["mean_ms"] = total / static_cast<double>(frames);
    state.counters["worst_ms"] = peor;
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - allocsAntes) / static_cast<double>(frames);
    state.counters["npcs_alive"] = static_cast<double>(RegistrosNpc::AllNPCs.size());
}
BENCHMARK(BM_NpcsChasing)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1200);

// 200 of 1,000 NPCs killed in one frame: their deaths (each re-evaluates the group indicators at once)
// and the frame that follows.
void BM_DoscientosMuerenALaVez(benchmark::State& state) {
    double peor = 0, total = 0, muertes = 0;
    long veces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto partida = std::make_unique<Partida>(1000);
        state.ResumeTiming();
        const auto t0 = Reloj::now();
        for (int i = 0; i < 200; ++i) partida->npcs[static_cast<std::size_t>(i * 5)]->TakeDamage(1000, true);
        const auto t1 = Reloj::now();
        partida->eng.step(kFrame);
        const double d = ms(Reloj::now() - t0);
        muertes += ms(t1 - t0);
        total += d;
        peor = std::max(peor, d);
        ++veces;
        state.PauseTiming();
        partida.reset();
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = total / static_cast<double>(veces);
    state.counters["deaths_ms"] = muertes / static_cast<double>(veces);
    state.counters["worst_ms"] = peor;
}
BENCHMARK(BM_DoscientosMuerenALaVez)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
