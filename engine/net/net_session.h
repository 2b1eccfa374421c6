#pragma once
// The session of one engine world: a server, a client, or a host (server and client in one process,
// where one instance of each networked object serves both sides). It drives one transport, turns its
// packets into spawns, despawns, remote calls and poses, and counts what it sends, receives and drops.
// Incoming messages are handled at the start of the world's frame, that is between frames.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/net/net_message.h"
#include "engine/net/transport.h"

namespace engine {
class GameObject;
}

namespace engine::net {

class NetComponent;
class NetObject;

enum class NetMode : std::uint8_t { Offline = 0, Server = 1, Client = 2, Host = 3 };

struct NetStats {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    // Undecodable, unknown or misdirected packets (a client that sends a spawn, a call to an unknown
    // number...), dropped without effect.
    std::uint64_t malformed = 0;
    // Well-formed messages refused by authority (a server call or a pose from a connection that does not
    // own the object), dropped without effect.
    std::uint64_t refused = 0;
    // Messages naming an object this machine does not have (a late pose, a despawn of an unknown id).
    std::uint64_t unknownObject = 0;
    std::array<std::uint64_t, 6> sentByType{};      // indexed by MessageType
    std::array<std::uint64_t, 6> receivedByType{};  // indexed by MessageType
};

class NetSession final : public EngineService {
public:
    // The session of the current world, created on first use.
    static NetSession& get();
    // The session of the current world when it has one.
    static NetSession* find();

    // Starting replaces any running session (stop() first); false when the transport is null.
    bool startServer(std::unique_ptr<Transport> transport);
    bool startClient(std::unique_ptr<Transport> transport);
    // A server whose own client is connection kHostConnection; the transport may be null (no remotes).
    bool startHost(std::unique_ptr<Transport> transport);
    // Disconnects, forgets every networked object (they stay as plain objects) and goes offline.
    void stop();

    NetMode mode() const { return mode_; }
    bool isServer() const { return mode_ == NetMode::Server || mode_ == NetMode::Host; }
    bool isClient() const { return mode_ == NetMode::Client || mode_ == NetMode::Host; }
    // A client's own connection id as the server knows it, once welcomed (a host's is kHostConnection);
    // kNoConnection before that and on a dedicated server.
    ConnectionId localConnection() const { return localConnection_; }
    bool connected() const { return connected_; }
    // The remote clients of a server, in connection order.
    const std::vector<ConnectionId>& clients() const { return clients_; }

    // Server side: a client connected (it has been sent every live object) or left (its objects went).
    Event<ConnectionId> OnClientConnected;
    Event<ConnectionId> OnClientDisconnected;
    // Client side: welcomed by the server, or the link went.
    Event<> OnConnected;
    Event<> OnDisconnected;

    // The spawnable templates, by name. The template carries a NetObject with that name.
    void registerSpawnable(std::string_view name, GameObject& templ);
    GameObject* spawnable(std::string_view name) const;

    // Server: spawns an instance of a registered template everywhere (its NetObject names it) with an
    // owner or none; its body's velocity goes with it. False with a warning elsewhere.
    bool spawn(GameObject& instance, ConnectionId owner = kNoConnection);
    // The spawned object with that id on this machine, or null.
    NetObject* object(NetId id) const;
    // Every spawned object this machine has, by id (an entry reads null once its object is gone).
    const std::map<NetId, Ref<NetObject>>& objects() const { return objects_; }

    const NetStats& stats() const { return stats_; }

    // For the networked components.
    bool sendServerCall(NetComponent& from, std::uint8_t number, ByteView payload);
    bool sendObserverCall(NetComponent& from, std::uint8_t number, ByteView payload);
    void sendPose(NetObject& object, const glm::vec3& position, const glm::quat& rotation);
    void objectDestroyed(NetObject& object);

    int order() const override { return -50; }
    void beginFrame() override;
    void endOfFrame() override;

private:
    // A host's messages between its own server and client side, queued so they too arrive between frames.
    struct LocalMessage {
        bool toServer = false;
        Bytes data;
    };

    bool start(NetMode mode, std::unique_ptr<Transport> transport);
    void handleEvent(TransportEvent& event);
    void handlePacket(ConnectionId from, ByteView packet, bool toServer);
    void onRemoteConnected(ConnectionId id);
    void onRemoteDisconnected(ConnectionId id);
    void serverMessage(ConnectionId from, const Message& m);
    void clientMessage(const Message& m);
    void clientSpawn(const SpawnMessage& m);
    void dispatchCall(const CallMessage& m, ConnectionId sender, bool asServer);
    void applyPose(const TransformMessage& m, ConnectionId from, bool asServer);
    void startSides(NetObject& object, bool server, bool client);
    void collectComponents(NetObject& object);
    static constexpr std::size_t kMaxComponents = 256;
    SpawnMessage spawnMessageOf(const NetObject& object) const;
    void sendTo(ConnectionId to, Channel channel, MessageType type, const Bytes& packet);
    void queueLocal(bool toServer, MessageType type, const Bytes& packet);
    void reset();

    NetMode mode_ = NetMode::Offline;
    std::unique_ptr<Transport> transport_;
    ConnectionId localConnection_ = kNoConnection;
    ConnectionId serverConnection_ = kNoConnection;  // a client's link to the server
    bool connected_ = false;
    std::vector<ConnectionId> clients_;
    std::map<NetId, Ref<NetObject>> objects_;
    std::unordered_map<std::string, Ref<GameObject>> spawnables_;
    NetId nextNetId_ = 1;
    NetStats stats_;
    std::vector<TransportEvent> events_;
    std::vector<LocalMessage> localQueue_, localDelivering_;
    Bytes scratch_;
};

}  // namespace engine::net
