// Load of the networked game on the in-process loopback: a dedicated server and 8 clients, each its own
// world running the networked scene, every client holding fire for 30 s of game time at 1/60 s.
// Reported: the server's frame time (mean and worst, ms), the messages it sent and received by kind,
// the bullets it spawned and what it dropped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "combat/GameInput.h"
#include "content/scenes/scene_registry.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/loopback_transport.h"
#include "engine/net/net_session.h"

namespace {

// Runs a server world and its client worlds in turn on one thread, joined by an in-process hub.
// Each world is entered through a scope before it is used, because the session and input calls act
// on the current world. Only the server's step is measured by the inner clock, and its session's
// counters are read once, after the last frame.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kClientes = 8;
// 30 seconds at 60 frames each, so 1800 steps per world.
constexpr int kFrames = 30 * 60;

using Reloj = std::chrono::steady_clock;
using engine::net::MessageType;

struct Mundo {
    engine::Engine world{engine::Engine::Peer{}};
    template <class Fn>
    void en(Fn&& fn) {
        // Makes this world current while fn runs; the scope's destructor ends that, even if fn
        // throws.
        engine::EngineScope scope(world);
        fn();
    }
};

void BM_OchoClientesDisparando(benchmark::State& state) {
    for (auto _ : state) {
        GameInput::SetMobileOverride(false);
        auto hub = engine::net::LoopbackHub::create();
        Mundo servidor;
        servidor.en([&] {
            content::registerScenes(servidor.world);
            // Server and clients alike start their session before loading the scene, and the
            // server does both before a client connects.
            engine::net::NetSession::get().startServer(hub->listen());
            servidor.world.loadSceneNow("Scn_Multiplayer");
        });
        std::vector<std::unique_ptr<Mundo>> clientes;
        for (int i = 0; i < kClientes; ++i) {
            clientes.push_back(std::make_unique<Mundo>());
            Mundo& c = *clientes.back();
            c.en([&] {
                content::registerScenes(c.world);
                engine::net::NetSession::get().startClient(hub->connect());
                c.world.loadSceneNow("Scn_Multiplayer");
                // Pressed once and never released here, which is what holds the fire for the whole
                // run.
                engine::Input::device().pressMouseButton(0);
            });
        }
        double total = 0, peor = 0;
        for (int f = 0; f < kFrames; ++f) {
            // There is no warm-up, so the mean and the worst frame include the first ones, when
            // the clients have just connected.
            const auto t0 = Reloj::now();
            servidor.en([&] { servidor.world.step(kFrame); });
            const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
            total += ms;
            peor = std::max(peor, ms);
            // Clients step after the server and outside its timing, so what they send in frame f
            // is handled by the server in frame f + 1 at the earliest.
            for (auto& c : clientes) c->en([&] { c->world.step(kFrame); });
        }
        servidor.en([&] {
            const engine::net::NetStats& s = engine::net::NetSession::get().stats();
            // Looks up one kind of message by the enum's numeric value, as a double because
            // counters hold doubles.
            auto por = [](const std::array<std::uint64_t, 6>& a, MessageType t) {
                return static_cast<double>(a[static_cast<std::size_t>(t)]);
            };
            state.counters["server_frame_ms_mean"] = total / kFrames;
            state.counters["server_frame_ms_worst"] = peor;
            state.counters["sent"] = static_cast<double>(s.sent);
            state.counters["sent_spawns"] = por(s.sentByType, MessageType::Spawn);
            state.counters["sent_despawns"] = por(s.sentByType, MessageType::Despawn);
            state.counters["sent_calls"] = por(s.sentByType, MessageType::Call);
            state.counters["sent_poses"] = por(s.sentByType, MessageType::Transform);
            state.counters["received"] = static_cast<double>(s.received);
            state.counters["received_calls"] = por(s.receivedByType, MessageType::Call);
            state.counters["received_poses"] = por(s.receivedByType, MessageType::Transform);
            state.counters["bytes_sent"] = static_cast<double>(s.bytesSent);
            state.counters["malformed"] = static_cast<double>(s.malformed);
            state.counters["refused"] = static_cast<double>(s.refused);
            // Each accepted shot is one effects call to each client.
            state.counters["accepted_shots"] = por(s.sentByType, MessageType::Call) / kClientes;
        });
        // Ends the client worlds while the server and the hub still exist.
        clientes.clear();
    }
}
// One iteration is the whole 30 s match. The counters are assigned, not added up, so with more
// iterations only the last match would be reported.
BENCHMARK(BM_OchoClientesDisparando)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
