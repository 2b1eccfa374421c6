/*
 * Opens the ENet socket first and hands the transport to the current world's session only if that
 * worked, so a failed open returns false without starting anything. The second function words a
 * session's counters as one log line.
 */
#include "app/net_launch.h"

#include "engine/core/log.h"
#include "engine/net/enet_transport.h"

namespace app {

bool startNetSession(const NetOptions& net) {
    using engine::net::EnetTransport;
    engine::net::NetSession& session = engine::net::NetSession::get();
    if (net.mode == NetOptions::Mode::Client) {
        auto t = EnetTransport::connect(net.address, net.port);
        if (!t) return false;
        engine::Log::info("net: connecting to " + escapeForMessage(net.address) + ":" +
                          std::to_string(net.port));
        return session.startClient(std::move(t));
    }
    // Only listening has a default: an empty address becomes every IPv4 interface, while a
    // client's address goes to connect() as given.
    const std::string address = net.address.empty() ? "0.0.0.0" : net.address;
    auto t = EnetTransport::listen(address, net.port);
    if (!t) return false;
    // boundPort() has to be read here, before t is moved into the session below.
    engine::Log::info("net: listening on " + escapeForMessage(address) + ":" +
                      std::to_string(t->boundPort()));
    return net.mode == NetOptions::Mode::Host ? session.startHost(std::move(t))
                                              : session.startServer(std::move(t));
}

std::string netStatsLine(const engine::net::NetStats& s) {
    using T = engine::net::MessageType;
    // The enum's numeric value is the array index, so a type passed here must be below 6.
    auto kind = [&](const std::array<std::uint64_t, 6>& by, T t) {
        return std::to_string(by[std::size_t(t)]);
    };
    return "net: sent " + std::to_string(s.sent) + " (" + std::to_string(s.bytesSent) + " bytes), received " +
           std::to_string(s.received) + " (" + std::to_string(s.bytesReceived) + " bytes; spawns " +
           kind(s.receivedByType, T::Spawn) + ", calls " + kind(s.receivedByType, T::Call) + ", poses " +
           kind(s.receivedByType, T::Transform) + "), malformed " + std::to_string(s.malformed) +
           ", refused " + std::to_string(s.refused) + ", unknown objects " + std::to_string(s.unknownObject);
}

}  // namespace app
