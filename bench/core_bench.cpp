// Frame cost of the engine core: per-component update dispatch and routine resumption.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

using namespace engine;

namespace {

// Measures what a frame costs when the engine has many small components to call or many suspended
// routines to resume. Each benchmark builds its own engine, fills it, steps one frame untimed and
// then times further frames. The allocation count is read after that first step, so the
// allocations reported are those of the timed frames only.
class Spinner : public Component {
public:
    HUERTO_COMPONENT(Spinner)
    float angle = 0;
    void update() override { angle += 0.5f; }
};

class Counter : public Component {
public:
    HUERTO_COMPONENT(Counter)
    int n = 0;
    void update() override { ++n; }
    // Undoes update(), so n is back at 0 after a frame that ran both callbacks, and cannot grow
    // over a long run.
    void lateUpdate() override { --n; }
};

// No per-frame callback: must cost nothing per frame.
class Passive : public Component {
public:
    HUERTO_COMPONENT(Passive)
    int value = 3;
};

class Waiter : public Component {
public:
    HUERTO_COMPONENT(Waiter)
    long resumed = 0;
    // Never finishes: each resumption adds one and suspends again, so a started routine costs one
    // resumption per frame.
    Routine loop() {
        for (;;) {
            co_await wait::nextFrame();
            ++resumed;
        }
    }
};

void BM_Frame(benchmark::State& state) {
    Engine eng;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        GameObject& o = GameObject::create("o");
        o.addComponent<Spinner>();
        o.addComponent<Counter>();
        o.addComponent<Passive>();
    }
    eng.step(1.0 / 60.0);
    const long before = bench::allocationCount();
    for (auto _ : state) eng.step(1.0 / 60.0);
    // Three components per object, two of them with callbacks (three callbacks in all).
    state.counters["s_per_component"] = benchmark::Counter(
        objects * 3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WaitingRoutines(benchmark::State& state) {
    Engine eng;
    const int count = static_cast<int>(state.range(0));
    GameObject& o = GameObject::create("w");
    auto& w = o.addComponent<Waiter>();
    // All the routines belong to one component and share its counter, so the object count stays at
    // one while the routine count grows.
    for (int i = 0; i < count; ++i) w.startRoutine(w.loop());
    eng.step(1.0 / 60.0);
    const long before = bench::allocationCount();
    for (auto _ : state) eng.step(1.0 / 60.0);
    // The rate flag multiplies count by the iterations and divides by the elapsed time; the invert
    // flag turns that into seconds per resumption. With 10000 routines, a 1 ms frame reads as 100
    // ns.
    state.counters["s_per_resume"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
