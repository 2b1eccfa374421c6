// Cost of one frame with 200 bullets in flight among 300 colliders: the physics step that moves them and
// each bullet's sweep along its path. Bullets that hit something or run out of time are replaced (outside
// the timing) so the count stays at 200.
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <vector>

#include "combat/DisparoDeArma.h"
#include "combat/Scr_Bullet.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr int kBalas = 200;
constexpr int kColliders = 300;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kLado = 60.0f;  // the colliders fill a 60 x 10 x 60 box

struct Escena {
    engine::GameObject* plantilla = nullptr;
    std::vector<engine::Ref<Scr_Bullet>> balas;
    engine::RandomGenerator azar{7};

    glm::vec3 puntoAlAzar() {
        return {azar.range(-kLado / 2, kLado / 2), azar.range(0.0f, 10.0f),
                azar.range(-kLado / 2, kLado / 2)};
    }

    void construir() {
        engine::Physics::setGravity(glm::vec3(0.0f));
        for (int i = 0; i < kColliders; ++i) {
            engine::GameObject& o = engine::GameObject::create("Obstaculo");
            o.layer = engine::LayerMask::kNpc;
            o.transform().setPosition(puntoAlAzar());
            o.addComponent<engine::BoxCollider>().setSize(glm::vec3(azar.range(0.3f, 1.5f)));
        }
        engine::GameObject& t = engine::GameObject::createTemplate("Bala");
        t.tag = "Bullet";
        t.layer = engine::LayerMask::kBullet;
        t.addComponent<Scr_Bullet>();
        t.addComponent<engine::RigidBody>().useGravity = false;
        t.addComponent<engine::SphereCollider>().setRadius(0.05f);
        plantilla = &t;
        balas.resize(kBalas);
    }

    // Refills the slots whose bullet is gone; returns how many were replaced. Without `conLogica` the
    // bullet component is switched off: the bodies still fly, nothing sweeps.
    int reponer(bool conLogica = true) {
        int repuestas = 0;
        for (engine::Ref<Scr_Bullet>& b : balas) {
            if (b) continue;
            const glm::vec3 dir =
                glm::normalize(azar.onUnitSphere() * glm::vec3(1, 0.2f, 1) + glm::vec3(0, 0.001f, 0));
            engine::GameObject& o = DisparoDeArma::LanzarBala(*plantilla, puntoAlAzar(), dir, 50, 4);
            Scr_Bullet* bala = o.getComponent<Scr_Bullet>();
            bala->damage = 10;
            bala->setEnabled(conLogica);
            b = bala;
            ++repuestas;
        }
        return repuestas;
    }
};

void correr(benchmark::State& state, bool conLogica) {
    engine::Engine motor;
    Escena escena;
    escena.construir();
    escena.reponer(conLogica);
    motor.stepFrames(2, kFrame);  // bullets started
    std::int64_t repuestas = 0;
    for (auto _ : state) {
        motor.step(kFrame);
        state.PauseTiming();
        repuestas += escena.reponer(conLogica);
        state.ResumeTiming();
    }
    state.counters["repuestas/frame"] =
        benchmark::Counter(static_cast<double>(repuestas) / static_cast<double>(state.iterations()));
}

void BM_BalasEnVuelo(benchmark::State& state) { correr(state, true); }
// The same frame with the bullets' own logic off: what the sweeps and impacts add is the difference.
void BM_SoloCuerpos(benchmark::State& state) { correr(state, false); }
BENCHMARK(BM_BalasEnVuelo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoloCuerpos)->Unit(benchmark::kMicrosecond);

}  // namespace
