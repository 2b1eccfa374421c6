// Costs of the physics world: casts among static colliders, overlaps among moving ones, a fixed step
// with resting bodies, a character move, and the pose check queries run first.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/scatter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// Allocations per iteration of the timed loop.
struct AllocationCounter {
    long start = bench::allocationCount();
    void report(benchmark::State& state) const {
        state.counters["allocs_per_iter"] =
            double(bench::allocationCount() - start) / double(state.iterations());
    }
};

constexpr int kColliders = 300;
using bench::kArea;

// The shared obstacle field as engine objects; returns their objects.
std::vector<GameObject*> scatter(std::mt19937& rng, int count) {
    std::vector<GameObject*> out;
    for (const bench::Obstacle& ob : bench::scatterObstacles(rng, count)) {
        GameObject& o = GameObject::create("Obstacle");
        o.transform().setPosition(ob.position);
        o.transform().setEulerAngles({0, ob.yawDegrees, 0});
        switch (ob.kind) {
            case bench::Obstacle::Kind::Box:
                o.addComponent<BoxCollider>().setSize(ob.size);
                break;
            case bench::Obstacle::Kind::Sphere:
                o.addComponent<SphereCollider>().setRadius(ob.radius);
                break;
            case bench::Obstacle::Kind::Capsule: {
                auto& c = o.addComponent<CapsuleCollider>();
                c.setRadius(ob.radius);
                c.setHeight(ob.height);
                break;
            }
        }
        out.push_back(&o);
    }
    return out;
}

// 1,000 casts (up to 30 m) against 300 static colliders. Arg 1: colliders are synced before each cast
// (the default); arg 0: synced once. Radius 0 casts rays.
template <bool kFiltered>
void castBench(benchmark::State& state, float radius) {
    Engine eng;
    std::mt19937 rng(7);
    scatter(rng, kColliders);
    const std::vector<bench::CastRecord> casts = bench::randomCasts(rng, 1000);
    Physics::setAutoSyncTransforms(state.range(0) != 0);
    Physics::syncTransforms();
    long hits = 0;
    int skipped = 0;
    // A filter that refuses nothing, to show its own cost.
    auto keepAll = [&skipped](const Collider& c) { return c.enabled() || ++skipped < 0; };
    const AllocationCounter allocs;
    for (auto _ : state) {
        for (const bench::CastRecord& c : casts) {
            RaycastHit hit;
            if constexpr (kFiltered)
                hits += Physics::sphereCast(c.origin, radius, c.direction, hit, 30.0f,
                                            Physics::kDefaultRaycastLayers, Physics::QTI::UseGlobal, keepAll);
            else
                hits += Physics::sphereCast(c.origin, radius, c.direction, hit, 30.0f);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["per_cast"] = benchmark::Counter(
        double(casts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_ratio"] = double(hits) / double(state.iterations() * casts.size());
    allocs.report(state);
}
void BM_SphereCast(benchmark::State& state) { castBench<false>(state, 0.3f); }
BENCHMARK(BM_SphereCast)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
void BM_SphereCastFiltered(benchmark::State& state) { castBench<true>(state, 0.3f); }
BENCHMARK(BM_SphereCastFiltered)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_Raycast(benchmark::State& state) { castBench<false>(state, 0.0f); }
BENCHMARK(BM_Raycast)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One frame: 300 colliders move, then 100 overlap spheres of radius 12 query among them.
// Arg 1: buffered overlaps into a fixed array; arg 0: overlaps returning a vector.
void BM_OverlapMovingColliders(benchmark::State& state) {
    Engine eng;
    std::mt19937 rng(11);
    std::vector<GameObject*> movers = scatter(rng, kColliders);
    std::vector<glm::vec3> home;
    for (GameObject* o : movers) home.push_back(o->transform().position());
    std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2);
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 100; ++i) centres.push_back({pos(rng), 1.0f, pos(rng)});
    const bool buffered = state.range(0) != 0;
    std::array<Collider*, 128> results{};
    long found = 0;
    int frame = 0;
    const AllocationCounter allocs;
    for (auto _ : state) {
        ++frame;
        const float t = float(frame) * 0.02f;
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().setPosition(home[i] +
                                               glm::vec3(std::sin(t + float(i)), 0, std::cos(t + float(i))));
        for (const glm::vec3& c : centres) {
            if (buffered)
                found += Physics::overlapSphereNonAlloc(c, 12.0f, results);
            else
                found += long(Physics::overlapSphere(c, 12.0f).size());
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["per_overlap"] = benchmark::Counter(
        double(centres.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["found_per_overlap"] = double(found) / double(state.iterations() * centres.size());
    allocs.report(state);
}
BENCHMARK(BM_OverlapMovingColliders)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One fixed step with 100 bodies resting on a floor among the 300 static colliders. Arg 0: sleeping
// off, every body is stepped; arg 1: after settling they all sleep.
void BM_FixedStepWithRestingBodies(benchmark::State& state) {
    Engine eng;
    std::mt19937 rng(3);
    scatter(rng, kColliders);
    Physics::setBodiesSleep(state.range(0) != 0);
    GameObject& floor = GameObject::create("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({kArea * 2, 1, kArea * 2});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 100; ++i) {
        GameObject& b = GameObject::create("Body");
        b.transform().setPosition(bench::restingBodyPosition(i));
        b.addComponent<SphereCollider>().setRadius(0.5f);
        bodies.push_back(&b.addComponent<RigidBody>());
    }
    eng.time().fixedDeltaTime = 0.02f;
    eng.stepFrames(50, 0.02);  // settle
    const AllocationCounter allocs;
    for (auto _ : state) eng.step(0.02);
    allocs.report(state);
    int asleep = 0;
    for (const RigidBody* rb : bodies) asleep += rb->isSleeping();
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_FixedStepWithRestingBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One character move (walking with gravity) among the 300 static colliders.
void BM_CharacterMove(benchmark::State& state) {
    Engine eng;
    std::mt19937 rng(5);
    scatter(rng, kColliders);
    GameObject& floor = GameObject::create("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({kArea * 2, 1, kArea * 2});
    GameObject& p = GameObject::create("Player");
    p.transform().setPosition({0, 0.1f, 0});
    auto& cc = p.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    eng.step(1.0 / 60);
    int i = 0;
    const AllocationCounter allocs;
    for (auto _ : state) {
        const float a = float(i++) * 0.01f;
        benchmark::DoNotOptimize(cc.move({std::sin(a) * 0.1f, -0.05f, std::cos(a) * 0.1f}));
    }
    allocs.report(state);
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

// What the pose check before each query costs when nothing moved (the floor under every synced query).
void BM_SyncUnmoved(benchmark::State& state) {
    Engine eng;
    std::mt19937 rng(7);
    scatter(rng, int(state.range(0)));
    Physics::syncTransforms();
    for (auto _ : state) Physics::syncTransforms();
    state.counters["per_collider"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncUnmoved)->Arg(300)->Arg(3000);

}  // namespace
