// Navigation costs on a 60 x 60 m map with 40 box obstacles: mesh build, path planning, and 300 agents
// walking (per-agent cost of a frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_system.h"

using namespace engine;

namespace {

constexpr float kHalfMap = 30.0f;
constexpr int kObstacles = 40;
constexpr int kAgents = 300;

// Small fixed generator: the same map and walks on every run.
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

void addBox(StaticGeometry& g, glm::vec3 lo, glm::vec3 hi) {
    appendBox(g, (lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Ground slab plus 40 crates and walls (1 to 6 m long, 1 to 3 m tall) spread over an 8 x 5 grid with jitter.
StaticGeometry arena() {
    StaticGeometry g;
    addBox(g, {-kHalfMap, -0.5f, -kHalfMap}, {kHalfMap, 0.0f, kHalfMap});
    Lcg rng;
    for (int i = 0; i < kObstacles; ++i) {
        const float cx = -26.25f + 7.5f * static_cast<float>(i % 8) + rng.range(-1.5f, 1.5f);
        const float cz = -24.0f + 12.0f * static_cast<float>(i / 8) + rng.range(-2.0f, 2.0f);
        const float hx = rng.range(0.5f, 3.0f), hz = rng.range(0.5f, 3.0f), h = rng.range(1.0f, 3.0f);
        addBox(g, {cx - hx, 0.0f, cz - hz}, {cx + hx, h, cz + hz});
    }
    return g;
}

std::vector<glm::vec3> walkablePoints(const NavMesh& mesh, int count) {
    std::vector<glm::vec3> out;
    Lcg rng;
    rng.s = 777;
    while (static_cast<int>(out.size()) < count) {
        const glm::vec3 p(rng.range(-29, 29), 0, rng.range(-29, 29));
        const NavHit hit = mesh.samplePosition(p, 0.3f);
        if (hit.found && hit.position.y < 0.3f) out.push_back(hit.position);
    }
    return out;
}

void BM_NavMeshBuild(benchmark::State& state) {
    const StaticGeometry g = arena();
    NavMesh mesh;
    int polygons = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.build(g, NavBuildSettings{}));
        polygons = mesh.polygonCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles_in"] = static_cast<double>(g.indices.size() / 3);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// One agent near one corner asking for points near the two far corners in turn: each iteration is a
// fresh search across the map (about 60 m of path).
void BM_PathPlan(benchmark::State& state) {
    Engine eng;
    NavSystem& nav = eng.service<NavSystem>();
    nav.build(arena());
    // Corner points joined to the open map (a few pockets between crates and the edge are not).
    auto reachableNear = [&](glm::vec3 corner) {
        const glm::vec3 centre = nav.mesh().samplePosition({0.5f, 0, 6}, 1).position;
        std::vector<glm::vec3> corners;
        glm::vec3 best = centre;
        for (const glm::vec3& p : walkablePoints(nav.mesh(), 600)) {
            if (glm::distance(p, corner) >= glm::distance(best, corner)) continue;
            if (nav.mesh().calculatePath(centre, p, corners) && glm::distance(corners.back(), p) < 0.1f)
                best = p;
        }
        return best;
    };
    const glm::vec3 start = reachableNear({-30, 0, -30});
    const glm::vec3 ends[2] = {reachableNear({30, 0, 30}), reachableNear({30, 0, -30})};
    GameObject& o = GameObject::create("agent");
    o.transform().setPosition(start);
    auto& agent = o.addComponent<NavMeshAgent>();
    agent.speed = 0;  // stays put: every search spans the map
    int i = 0;
    float length = 0;
    for (auto _ : state) {
        agent.setDestination(ends[i++ & 1]);
        eng.step(1.0 / 60.0);
        length += agent.remainingDistance();
    }
    state.counters["path_m"] = length / static_cast<float>(state.iterations());
}
BENCHMARK(BM_PathPlan)->Unit(benchmark::kMicrosecond);

// 300 agents walking between random points; each gets a new destination on arrival, so the frame cost
// includes the replans a game would cause.
void BM_AgentsWalking(benchmark::State& state) {
    Engine eng;
    NavSystem& nav = eng.service<NavSystem>();
    nav.build(arena());
    nav.maxPlansPerFrame = 16;
    const std::vector<glm::vec3> points = walkablePoints(nav.mesh(), 4096);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& o = GameObject::create("agent");
        o.transform().setPosition(points[static_cast<std::size_t>(i)]);
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    std::size_t next = kAgents;
    auto retarget = [&] {
        for (NavMeshAgent* a : agents) {
            if (a->pathPending() || (a->hasPath() && a->remainingDistance() > 0.05f)) continue;
            a->setDestination(points[next++ % points.size()]);
        }
    };
    // Settle: every agent planned and walking.
    for (int f = 0; f < 60; ++f) {
        retarget();
        eng.step(1.0 / 60.0);
    }
    const std::size_t plannedBefore = next;
    const long allocsBefore = bench::allocationCount();
    for (auto _ : state) {
        retarget();
        eng.step(1.0 / 60.0);
    }
    state.counters["s_per_agent_step"] = benchmark::Counter(
        kAgents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["replans_per_frame"] =
        static_cast<double>(next - plannedBefore) / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - allocsBefore) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsWalking)->Unit(benchmark::kMicrosecond);

// The same walk with no new destinations handed out: steering and moving only.
void BM_AgentsStepOnly(benchmark::State& state) {
    Engine eng;
    NavSystem& nav = eng.service<NavSystem>();
    nav.build(arena());
    nav.maxPlansPerFrame = kAgents;
    const std::vector<glm::vec3> points = walkablePoints(nav.mesh(), 2 * kAgents);
    for (int i = 0; i < kAgents; ++i) {
        GameObject& o = GameObject::create("agent");
        o.transform().setPosition(points[static_cast<std::size_t>(i)]);
        auto& a = o.addComponent<NavMeshAgent>();
        a.speed = 0.5f;  // slow, so they are still walking when the measurement ends
        a.setDestination(points[static_cast<std::size_t>(kAgents + i)]);
    }
    eng.step(1.0 / 60.0);
    const long allocsBefore = bench::allocationCount();
    for (auto _ : state) eng.step(1.0 / 60.0);
    state.counters["s_per_agent_step"] = benchmark::Counter(
        kAgents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - allocsBefore) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
