#pragma once
// The transport over UDP for real runs: one ENet host, polled on the main thread. Peers are mapped to
// connection ids at connect, so nothing above this file sees an ENet type.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/net/transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

class EnetTransport : public Transport {
public:
    // A server bound to address:port (port 0 picks a free one; see boundPort), or null with an error
    // logged. maxClients is the number of peers ENet keeps room for.
    static std::unique_ptr<EnetTransport> listen(const std::string& address, std::uint16_t port,
                                                 std::size_t maxClients = 32);
    // A client that starts connecting to address:port; Connected comes at a later poll (or Disconnected
    // when the server never answers).
    static std::unique_ptr<EnetTransport> connect(const std::string& address, std::uint16_t port);
    ~EnetTransport() override;

    bool send(ConnectionId to, Channel channel, ByteView packet) override;
    void poll(std::vector<TransportEvent>& out) override;
    void disconnect(ConnectionId who) override;
    void flush() override;

    std::uint16_t boundPort() const { return boundPort_; }
    // Packets over the cap that got past ENet's own cap anyway (none should).
    std::uint64_t droppedOversized() const { return droppedOversized_; }

private:
    EnetTransport() = default;

    _ENetHost* host_ = nullptr;
    std::unordered_map<ConnectionId, _ENetPeer*> peers_;
    ConnectionId nextId_ = 1;
    std::uint16_t boundPort_ = 0;
    std::uint64_t droppedOversized_ = 0;
};

}  // namespace engine::net
