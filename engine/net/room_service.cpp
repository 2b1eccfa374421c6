/*
 * Joins the room client to the game: requests go out through the client, and the server's messages
 * come back as events and game objects. beginFrame() polls the client; beforeUpdate() then takes
 * the messages one at a time, applies each to the client's state and dispatches it. Spawned
 * objects are kept by view number through references that turn null when the object is gone, so
 * each use checks them.
 */
#include "engine/net/room_service.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/room_view.h"

namespace engine {

RoomService::RoomService() = default;

void RoomService::setTransportFactory(room::RoomClient::TransportFactory factory) {
    // A new client replaces the old one with all it held, so set the factory before the game
    // version, the nickname or a connection.
    client_ = room::RoomClient(std::move(factory));
}

bool RoomService::connectUsingSettings() {
    // A call while a connection is already up or being made changes nothing and returns false.
    if (client_.state() != room::ClientState::Disconnected) return false;
    return client_.connect(settings.host, settings.port);
}

void RoomService::disconnect() {
    client_.disconnect();
    // The objects go at once, without waiting for a message to be dispatched.
    despawnAll();
}

bool RoomService::isConnected() const {
    return client_.state() == room::ClientState::Connected || client_.state() == room::ClientState::InRoom;
}

bool RoomService::createRoom(std::string_view name, const room::RoomOptions& options) {
    if (client_.createRoom(name, options)) return true;
    Log::warning("Room service: cannot ask for room '" + std::string(name) +
                 "' (not connected, in a room, another request out, or a bad name)");
    return false;
}

bool RoomService::joinRoom(std::string_view name) {
    if (client_.joinRoom(name)) return true;
    Log::warning("Room service: cannot ask to join room '" + std::string(name) +
                 "' (not connected, in a room, another request out, or a bad name)");
    return false;
}

void RoomService::leaveRoom() {
    client_.leaveRoom();
    despawnAll();
}

void RoomService::registerTemplate(std::string_view name, GameObject& templ) {
    if (!room::validText(name, room::Limits::kMaxTemplateName) || name.empty()) {
        Log::warning("Room service: template name '" + std::string(name) + "' is too long or not plain text");
        return;
    }
    // Registering a name again replaces its template for later spawns; objects already made from
    // the old one stay.
    templates_[std::string(name)] = &templ;
}

bool RoomService::isRegistered(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    // A name whose template object has since been destroyed counts as not registered.
    return it != templates_.end() && it->second;
}

bool RoomService::instantiate(std::string_view templateName, const glm::vec3& position,
                              const glm::quat& rotation) {
    if (!isRegistered(templateName)) {
        Log::warning("Room service: template '" + std::string(templateName) +
                     "' is not registered; nothing spawned");
        return false;
    }
    // The rotation travels as x, y, z, w, while glm's constructor takes w first; spawn() puts the
    // order back.
    if (!client_.requestSpawn(templateName, {position.x, position.y, position.z},
                              {rotation.x, rotation.y, rotation.z, rotation.w})) {
        Log::warning("Room service: cannot spawn '" + std::string(templateName) + "' outside a room");
        return false;
    }
    return true;
}

GameObject* RoomService::viewObject(room::ViewId view) const {
    auto it = views_.find(view);
    return it == views_.end() ? nullptr : it->second.get();
}

void RoomService::beginFrame() { client_.poll(Engine::get().time().realtime); }

void RoomService::beforeUpdate() {
    Engine& eng = Engine::get();
    // The pending load is tested again for each message, because a handler raised by dispatch()
    // may start one; the messages behind it then stay queued for a later frame.
    while (client_.hasIncoming() && !eng.sceneLoadPending()) {
        const room::Incoming in = client_.takeIncoming();
        // Applied before dispatch(), so that handlers and spawn() read a client state that already
        // includes this message.
        client_.apply(in);
        // An item without a message marks the end of the connection. The views are cleared before
        // the event, so a handler finds no object left from the room.
        if (!in.message) {
            despawnAll();
            Log::warning("Room service: disconnected");
            onDisconnected.raise();
            continue;
        }
        dispatch(*in.message);
    }
}

// The views of the scene that went are gone with it.
void RoomService::sceneLoaded() {
    std::erase_if(views_, [](const auto& v) { return !v.second; });
}

void RoomService::dispatch(const room::ServerMessage& message) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, room::Welcome>) {
                onConnectedToMaster.raise();
            } else if constexpr (std::is_same_v<T, room::RoomJoined>) {
                Log::info("Room service: joined room '" + m.name + "' as actor " + std::to_string(m.actor) +
                          " of " + std::to_string(m.players.size()));
                onJoinedRoom.raise();
            } else if constexpr (std::is_same_v<T, room::Refused>) {
                const std::string why = std::string(room::refusalName(m.reason));
                if (m.operation == room::Operation::CreateRoom) {
                    onCreateRoomFailed.raise(m.reason, m.name);
                } else if (m.operation == room::Operation::JoinRoom) {
                    onJoinRoomFailed.raise(m.reason, m.name);
                } else {
                    Log::warning("Room service: spawn of '" + m.name + "' refused (" + why + ")");
                }
            } else if constexpr (std::is_same_v<T, room::PlayerEntered>) {
                onPlayerEnteredRoom.raise(m.player);
            } else if constexpr (std::is_same_v<T, room::PlayerLeft>) {
                onPlayerLeftRoom.raise(m.actor);
            } else if constexpr (std::is_same_v<T, room::Spawned>) {
                spawn(m);
            } else if constexpr (std::is_same_v<T, room::Despawned>) {
                auto it = views_.find(m.view);
                // The view may be unknown here: its template was not registered when it spawned,
                // or its object went with an earlier scene.
                if (it == views_.end()) return;
                if (GameObject* o = it->second.get()) Engine::get().destroy(*o);
                views_.erase(it);
                Log::info("Room service: view " + std::to_string(m.view) + " removed with its owner");
            }
        },
        message);
}

void RoomService::spawn(const room::Spawned& m) {
    // Leaving has already run despawnAll(), so an object made now would outlive its room.
    if (!client_.inRoom()) return;
    auto it = templates_.find(m.templateName);
    GameObject* templ = it == templates_.end() ? nullptr : it->second.get();
    if (!templ) {
        Log::warning("Room service: template '" + m.templateName + "' is not registered; view " +
                     std::to_string(m.view) + " skipped");
        return;
    }
    const glm::vec3 position(m.position[0], m.position[1], m.position[2]);
    // Normalised because the four numbers come from a message and need not have unit length.
    const glm::quat rotation =
        glm::normalize(glm::quat(m.rotation[3], m.rotation[0], m.rotation[1], m.rotation[2]));
    GameObject& object = Engine::get().instantiate(*templ, position, rotation);
    RoomView* view = object.getComponent<RoomView>();
    // A template may carry its own RoomView; one is added only when it does not.
    if (!view) view = &object.addComponent<RoomView>();
    const bool mine = m.owner == client_.localActor();
    view->assign(m.view, m.owner, mine);
    views_[m.view] = &object;
    Log::info("Room service: spawned '" + m.templateName + "' as view " + std::to_string(m.view) +
              " of actor " + std::to_string(m.owner) + (mine ? " (mine)" : " (not mine)"));
}

void RoomService::despawnAll() {
    // The game or a scene change may have destroyed some of these already; their references are
    // null and are skipped.
    for (auto& [id, ref] : views_)
        if (GameObject* o = ref.get()) Engine::get().destroy(*o);
    views_.clear();
}

}  // namespace engine
