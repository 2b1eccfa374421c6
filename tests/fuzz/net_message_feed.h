#pragma once
// Feeds one packet to a server session (from a raw client) and to a welcomed client session (from a raw
// server), each in a world of its own; shared by the fuzz target and the corpus replay.
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/loopback_transport.h"
#include "engine/net/net_message.h"
#include "engine/net/net_session.h"

namespace net_feed {

struct Outcome {
    std::size_t serverClients = 0;  // the raw client still connected afterwards
    bool clientConnected = false;   // the client still welcomed afterwards
};

inline Outcome feedPacket(engine::net::ByteView packet) {
    using namespace engine::net;
    Outcome out;
    {
        engine::Engine world(engine::Engine::Peer{});
        engine::EngineScope scope(world);
        auto hub = LoopbackHub::create();
        NetSession& server = world.service<NetSession>();
        server.startServer(hub->listen());
        auto raw = hub->connect();
        world.step(0.016);
        raw->send(1, Channel::Reliable, packet);
        world.step(0.016);
        out.serverClients = server.clients().size();
    }
    engine::Engine world(engine::Engine::Peer{});
    engine::EngineScope scope(world);
    auto hub = LoopbackHub::create();
    auto rawServer = hub->listen();
    NetSession& client = world.service<NetSession>();
    client.startClient(hub->connect());
    std::vector<TransportEvent> events;
    rawServer->poll(events);
    if (events.empty()) return out;
    Bytes welcome;
    encode(WelcomeMessage{events[0].connection}, welcome);
    rawServer->send(events[0].connection, Channel::Reliable, welcome);
    rawServer->send(events[0].connection, Channel::Reliable, packet);
    world.step(0.016);
    out.clientConnected = client.connected();
    return out;
}

}  // namespace net_feed
