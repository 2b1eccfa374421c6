#pragma once
// The game's room service: one connection per engine that outlives scene loads, its callbacks as events,
// and objects spawned over the service by template name, each with a RoomView. Messages are read at the
// start of a frame and dispatched before the per-frame callbacks; while a scene load is pending the rest
// wait, so that what arrives right after a join lands in the scene the join loads.
#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/engine_service.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/net/room_client.h"

namespace engine {

class GameObject;

struct RoomServiceSettings {
    static constexpr std::uint16_t kDefaultPort = 7350;
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultPort;
};

class RoomService : public EngineService {
public:
    RoomService();

    // The address used by connectUsingSettings; the launcher sets it from its options.
    RoomServiceSettings settings;
    // Tests put a loopback here; the default is ENet.
    void setTransportFactory(room::RoomClient::TransportFactory factory);

    bool setGameVersion(std::string_view version) { return client_.setGameVersion(version); }
    const std::string& gameVersion() const { return client_.gameVersion(); }
    bool connectUsingSettings();
    void disconnect();
    bool isConnected() const;  // welcomed by the server, in a room or not
    bool inRoom() const { return client_.inRoom(); }

    void setNickname(std::string_view nickname) { client_.setNickname(nickname); }
    const std::string& nickname() const { return client_.nickname(); }
    bool createRoom(std::string_view name, const room::RoomOptions& options);
    bool joinRoom(std::string_view name);
    void leaveRoom();
    const std::string& currentRoomName() const { return client_.roomName(); }
    const room::RoomOptions& currentRoomOptions() const { return client_.roomOptions(); }
    room::ActorNumber localActor() const { return client_.localActor(); }
    const std::vector<room::PlayerInfo>& players() const { return client_.players(); }

    // Only templates registered here can be spawned over the service, on either side.
    void registerTemplate(std::string_view name, GameObject& templ);
    bool isRegistered(std::string_view name) const;
    // Asks the server to spawn the template for everyone in the room, this client included; the object
    // appears when the server's answer is dispatched. False (with a warning) when it cannot be asked.
    bool instantiate(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation);
    // The live object of a view, or null.
    GameObject* viewObject(room::ViewId view) const;

    Event<> onConnectedToMaster;
    Event<> onJoinedRoom;
    Event<room::Refusal, const std::string&> onCreateRoomFailed;  // reason, room name
    Event<room::Refusal, const std::string&> onJoinRoomFailed;
    Event<const room::PlayerInfo&> onPlayerEnteredRoom;
    Event<room::ActorNumber> onPlayerLeftRoom;
    Event<> onDisconnected;

    void beginFrame() override;
    void beforeUpdate() override;
    void endOfFrame() override { client_.flush(); }
    void sceneLoaded() override;

    const room::RoomClient& client() const { return client_; }

private:
    void dispatch(const room::ServerMessage& m);
    void spawn(const room::Spawned& m);
    void despawnAll();

    room::RoomClient client_;
    std::unordered_map<std::string, Ref<GameObject>> templates_;
    std::unordered_map<room::ViewId, Ref<GameObject>> views_;
};

}  // namespace engine
