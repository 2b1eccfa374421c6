// The room service's two ends on ENet.
#include <enet/enet.h>

#include <unordered_map>

#include "engine/net/room_link.h"
#include "engine/net/room_server_host.h"

namespace engine::room {

namespace {

// Everything travels reliably on channel 0, so ENet delivers the messages of one connection in
// order.
constexpr std::size_t kChannels = 1;
// ENet refuses packets past this itself; between it and the protocol's bound they reach the server
// and are counted as oversized.
constexpr std::size_t kEnetPacketCap = 4 * Limits::kMaxMessageBytes;

// enet_initialize is reference counted here: every host keeps the library up while it lives.
class EnetLibrary {
public:
    // The first holder starts ENet; a later one finds the count above zero and only adds to it.
    EnetLibrary() { ok_ = users_++ > 0 || enet_initialize() == 0; }
    ~EnetLibrary() {
        if (--users_ == 0) enet_deinitialize();
    }
    bool ok() const { return ok_; }

private:
    static inline int users_ = 0;
    bool ok_ = false;
};

// ENet copies the bytes with these flags, so the caller's buffer may go away right after the call.
ENetPacket* packetOf(std::span<const std::uint8_t> bytes) {
    return enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
}

// A client link is an ENet host with a single outgoing peer. open() starts the connection, poll()
// completes it, and until then send() drops what it is given.
class EnetLink : public RoomLink {
public:
    ~EnetLink() override { close(); }

    bool open(const std::string& host, std::uint16_t port) override {
        close();
        if (!library_.ok()) return false;
        ENetAddress address{};
        // Resolves a host name as well as a numeric address, which can block the calling thread.
        if (enet_address_set_host(&address, host.c_str()) != 0) return false;
        address.port = port;
        host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (!host_) return false;
        host_->maximumPacketSize = kEnetPacketCap;
        // A non-null peer means only that the attempt is under way; success shows up as a connect
        // event in poll().
        peer_ = enet_host_connect(host_, &address, kChannels, 0);
        if (!peer_) {
            close();
            return false;
        }
        return true;
    }
    void send(std::span<const std::uint8_t> bytes) override {
        if (!peer_ || !connected_) return;
        enet_peer_send(peer_, 0, packetOf(bytes));
        // Sends at once instead of waiting for the next poll().
        enet_host_flush(host_);
    }
    void poll(std::vector<LinkEvent>& out) override {
        if (!host_) return;
        ENetEvent e;
        // host_ is tested again on each round because the disconnect case closes the link and sets
        // it to null.
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected_ = true;
                    out.push_back({LinkEvent::Kind::Connected, {}});
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    // The bytes are copied out because the packet is destroyed right after.
                    out.push_back({LinkEvent::Kind::Received,
                                   Bytes(e.packet->data, e.packet->data + e.packet->dataLength)});
                    enet_packet_destroy(e.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    out.push_back({LinkEvent::Kind::Disconnected, {}});
                    // The peer is already disconnected, so it is cleared to keep close() from
                    // disconnecting it again.
                    peer_ = nullptr;
                    close();
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
    }
    void close() override {
        if (peer_) {
            // Notifies the other side immediately and raises no local event, so the host can be
            // destroyed straight after.
            enet_peer_disconnect_now(peer_, 0);
            peer_ = nullptr;
        }
        if (host_) {
            enet_host_destroy(host_);
            host_ = nullptr;
        }
        connected_ = false;
    }

private:
    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
};

}  // namespace

std::unique_ptr<RoomLink> makeEnetLink() { return std::make_unique<EnetLink>(); }

// Joins the room server to ENet: the server sends and disconnects by client id, and peers maps
// each id to its connection.
struct RoomServerHost::Impl : RoomServerOutput {
    // The server receives a reference to this object while host and peers, declared after it, are
    // not yet constructed.
    explicit Impl(RoomServerConfig config) : server(config, *this) {}
    ~Impl() override {
        // The destructor body runs before the members are destroyed, so the library is still up
        // here.
        if (host) enet_host_destroy(host);
    }

    void send(ClientId client, std::span<const std::uint8_t> bytes) override {
        auto it = peers.find(client);
        if (it != peers.end()) enet_peer_send(it->second, 0, packetOf(bytes));
    }
    void disconnect(ClientId client) override {
        auto it = peers.find(client);
        if (it == peers.end()) return;
        // Clearing the id makes service() ignore whatever this peer still delivers, including its
        // final disconnect event.
        it->second->data = nullptr;
        // Queued packets are delivered before the disconnect, so a last message to the client
        // still goes out.
        enet_peer_disconnect_later(it->second, 0);
        peers.erase(it);
    }

    EnetLibrary library;
    RoomServer server;
    ENetHost* host = nullptr;
    std::unordered_map<ClientId, ENetPeer*> peers;
    ClientId nextId = 0;
};

RoomServerHost::RoomServerHost(RoomServerConfig config) : impl_(std::make_unique<Impl>(config)) {}
RoomServerHost::~RoomServerHost() = default;

bool RoomServerHost::listen(const std::string& address, std::uint16_t port, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!impl_->library.ok()) return fail("the network library did not start");
    if (impl_->host) return fail("already listening");
    ENetAddress a{};
    if (enet_address_set_host_ip(&a, address.c_str()) != 0) return fail("not an IPv4 address: " + address);
    a.port = port;
    // A few slots past the cap, so that a refused client hears a disconnect rather than silence.
    const auto slots = static_cast<std::size_t>(std::min(impl_->server.config().maxClients + 16, 4095));
    // With maxClients at 100 this asks for 116 slots; 4095 is the most peers an ENet host accepts.
    impl_->host = enet_host_create(&a, slots, kChannels, 0, 0);
    if (!impl_->host) return fail("cannot bind " + address + ":" + std::to_string(port));
    impl_->host->maximumPacketSize = kEnetPacketCap;
    return true;
}

std::uint16_t RoomServerHost::port() const { return impl_->host ? impl_->host->address.port : 0; }

RoomServer& RoomServerHost::server() { return impl_->server; }

void RoomServerHost::service(int timeoutMs, double now) {
    Impl& s = *impl_;
    if (!s.host) return;
    ENetEvent e;
    int wait = timeoutMs;
    while (enet_host_service(s.host, &e, static_cast<enet_uint32>(wait)) > 0) {
        // Only the first wait may block; the remaining events are drained without waiting, so the
        // timeout is spent at most once.
        wait = 0;
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Incremented before use, so ids start at 1 and a null peer data pointer can mean
                // no client.
                const ClientId id = ++s.nextId;
                if (!s.server.connected(id, now)) {
                    // Raises no disconnect event here, so the server does not hear again of a
                    // client it turned down.
                    enet_peer_disconnect_now(e.peer, 0);
                    break;
                }
                // The id itself is stored in the pointer value, so there is nothing to allocate or
                // free.
                e.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                s.peers[id] = e.peer;
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(e.peer->data));
                // The span points into the packet, which is destroyed on the next line, so it is
                // valid only during this call.
                if (id) s.server.received(id, {e.packet->data, e.packet->dataLength}, now);
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(e.peer->data));
                e.peer->data = nullptr;
                if (id) {
                    // Erased before the server is told, so anything it sends to this id in
                    // response finds no peer.
                    s.peers.erase(id);
                    s.server.disconnected(id);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // Runs on each call, even when no event came, and the flush after it sends what the events and
    // the tick queued.
    s.server.tick(now);
    enet_host_flush(s.host);
}

}  // namespace engine::room
