/*
 * Runs the networked game on one machine as server, client or host. At the start of a frame it
 * polls the transport, decodes each packet and routes it by direction to the server's or the
 * client's handling, which finds the target object by its id. Outgoing messages are encoded into
 * one shared buffer, scratch_, so each must be sent or queued before the next is encoded. A host
 * has no link to itself: its own calls wait in a local queue that beginFrame delivers. Handlers
 * may stop the session or destroy objects, so the loops around them check again before going on.
 */
#include "engine/net/net_session.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/net_component.h"
#include "engine/net/net_object.h"
#include "engine/net/pose_sync.h"
#include "engine/physics/rigid_body.h"

namespace engine::net {

namespace {
// The remainder keeps the index within 0 to 5; the five types land on 1 to 5, each on its own
// slot.
std::size_t typeIndex(MessageType t) { return static_cast<std::size_t>(t) % 6; }
// Relies on the variant listing its structs in the order of MessageType, which starts at 1:
// SpawnMessage is alternative 1 and gives Spawn = 2. Reordering either one would count messages
// under the wrong type.
MessageType typeOf(const Message& m) { return static_cast<MessageType>(m.index() + 1); }
}  // namespace

NetSession& NetSession::get() { return Engine::get().service<NetSession>(); }

NetSession* NetSession::find() {
    Engine* e = Engine::current();
    return e ? e->findService<NetSession>() : nullptr;
}

// ---- starting and stopping ---------------------------------------------------------------------

bool NetSession::start(NetMode mode, std::unique_ptr<Transport> transport) {
    // Checked before stop(), so a failed start with a null transport leaves a running session as
    // it was.
    if (!transport) return false;
    stop();
    transport_ = std::move(transport);
    mode_ = mode;
    return true;
}

bool NetSession::startServer(std::unique_ptr<Transport> transport) {
    return start(NetMode::Server, std::move(transport));
}

bool NetSession::startClient(std::unique_ptr<Transport> transport) {
    return start(NetMode::Client, std::move(transport));
}

// Unlike the other two modes, a host may start with a null transport: sending and polling both
// test for one, and the local queue works without it. The host is its own client from the start,
// so no Welcome is needed to set its connection id.
bool NetSession::startHost(std::unique_ptr<Transport> transport) {
    stop();
    transport_ = std::move(transport);
    mode_ = NetMode::Host;
    localConnection_ = kHostConnection;
    connected_ = true;
    return true;
}

void NetSession::stop() {
    transport_.reset();
    // The objects stay in the scene as plain local ones. With the id at 0, their later destruction
    // returns early from objectDestroyed and sends nothing.
    for (auto& [id, ref] : objects_) {
        if (NetObject* o = ref.get()) {
            o->netId_ = 0;
            o->serverSide_ = o->clientSide_ = false;
        }
    }
    reset();
}

// The registered spawnables, the statistics and the next net id are kept, so a session started
// later goes on counting ids where this one ended.
void NetSession::reset() {
    objects_.clear();
    clients_.clear();
    localQueue_.clear();
    localDelivering_.clear();
    mode_ = NetMode::Offline;
    localConnection_ = serverConnection_ = kNoConnection;
    connected_ = false;
}

// ---- registry and spawning ---------------------------------------------------------------------

void NetSession::registerSpawnable(std::string_view name, GameObject& templ) {
    spawnables_[std::string(name)] = Ref<GameObject>(templ);
}

GameObject* NetSession::spawnable(std::string_view name) const {
    auto it = spawnables_.find(std::string(name));
    return it == spawnables_.end() ? nullptr : it->second.get();
}

NetObject* NetSession::object(NetId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// All checks come before the first change, so a refused spawn leaves the instance untouched. An
// owner must be the server (kNoConnection), the host's own connection, or a client that is
// connected now.
bool NetSession::spawn(GameObject& instance, ConnectionId owner) {
    NetObject* no = instance.getComponent<NetObject>();
    if (!isServer()) {
        Log::warning("net: only the server spawns networked objects (" + instance.name + ")");
        return false;
    }
    if (!no || !spawnable(no->templateName)) {
        Log::warning("net: " + instance.name + " is not a registered spawnable template");
        return false;
    }
    if (no->isSpawned()) return false;
    const bool knownOwner = owner == kNoConnection || (mode_ == NetMode::Host && owner == kHostConnection) ||
                            std::find(clients_.begin(), clients_.end(), owner) != clients_.end();
    if (!knownOwner) {
        Log::warning("net: cannot spawn " + instance.name + " for unknown connection " +
                     std::to_string(owner));
        return false;
    }
    no->netId_ = nextNetId_++;
    no->owner_ = owner;
    // Entered in the table before the init steps run, so that a step can already look the object
    // up by its id.
    objects_[no->netId_] = Ref<NetObject>(no);
    collectComponents(*no);
    encode(spawnMessageOf(*no), scratch_);
    // Sent before the init steps below, so that a call made from onServerInit follows the message
    // that creates its object on the clients.
    for (ConnectionId c : clients_) sendTo(c, Channel::Reliable, MessageType::Spawn, scratch_);
    startSides(*no, true, mode_ == NetMode::Host);
    return true;
}

// Gives each component its number, which is its position in this walk. Calls carry only that
// number, so server and client must meet the components in the same order; a template whose
// hierarchy differs between machines would send calls to the wrong component.
void NetSession::collectComponents(NetObject& object) {
    object.components_.clear();
    for (NetComponent* b : object.gameObject().getComponentsInChildren<NetComponent>(true)) {
        // A call names its component by one byte: components past the 256th get no calls.
        if (object.components_.size() == kMaxComponents) {
            Log::warning("net: " + object.gameObject().name +
                         " has more networked components than calls can name");
            break;
        }
        b->object_ = object;
        b->index_ = static_cast<std::uint8_t>(object.components_.size());
        object.components_.emplace_back(b);
    }
}

// Reads the pose and velocity as they are now, not as they were at spawn, so a late joiner sees
// the object where it currently is. Without a RigidBody the velocity stays zero.
SpawnMessage NetSession::spawnMessageOf(const NetObject& o) const {
    SpawnMessage m;
    m.netId = o.netId_;
    m.templateName = o.templateName;
    m.owner = o.owner_;
    m.position = o.transform().position();
    m.rotation = o.transform().rotation();
    if (const RigidBody* rb = o.getComponent<RigidBody>()) m.velocity = rb->velocity;
    return m;
}

void NetSession::startSides(NetObject& object, bool server, bool client) {
    // Both sides are set before the first step, so on a host isClient() is already true during
    // onServerInit.
    object.serverSide_ = server;
    object.clientSide_ = client;
    Ref<NetObject> keep(object);
    // A start step may destroy the object or its parts: every step reads through the handles.
    if (server)
        for (std::size_t i = 0; keep && i < object.components_.size(); ++i)
            if (NetComponent* b = object.components_[i].get()) b->onServerInit();
    if (client)
        for (std::size_t i = 0; keep && i < object.components_.size(); ++i)
            if (NetComponent* b = object.components_[i].get()) b->onClientInit();
}

// Reached from the object's onDestroy. An id of 0 means it was not spawned or has already been
// released, by stop() or by a despawn from the server, and nothing is left to do. Only the
// server's copy announces the destruction; a client that destroys its copy just forgets it.
void NetSession::objectDestroyed(NetObject& object) {
    const NetId id = object.netId_;
    if (id == 0) return;
    objects_.erase(id);
    if (object.serverSide_ && isServer()) {
        encode(DespawnMessage{id}, scratch_);
        for (ConnectionId c : clients_) sendTo(c, Channel::Reliable, MessageType::Despawn, scratch_);
    }
    object.netId_ = 0;
}

// ---- sending -----------------------------------------------------------------------------------

void NetSession::sendTo(ConnectionId to, Channel channel, MessageType type, const Bytes& packet) {
    // A packet the transport refuses is left out of the statistics, so they count accepted packets
    // and not attempts.
    if (!transport_ || !transport_->send(to, channel, packet)) return;
    stats_.sent += 1;
    stats_.bytesSent += packet.size();
    stats_.sentByType[typeIndex(type)] += 1;
}

// Counts the packet as sent although it crosses no link; handlePacket counts it again as received,
// so a host's own calls appear on both sides of its statistics.
void NetSession::queueLocal(bool toServer, MessageType type, const Bytes& packet) {
    localQueue_.push_back({toServer, packet});
    stats_.sent += 1;
    stats_.bytesSent += packet.size();
    stats_.sentByType[typeIndex(type)] += 1;
}

// Returns true once the call has passed the checks and been handed on. That does not confirm
// delivery: sendTo does not report a refusal by the transport.
bool NetSession::sendServerCall(NetComponent& from, std::uint8_t number, ByteView payload) {
    NetObject* o = from.netObject();
    if (!o || !o->isSpawned() || !o->isClient() || !o->isOwner()) {
        Log::warning(std::string("net: server call ") + std::to_string(number) + " of " + from.typeName() +
                     " not sent: this machine does not own the object");
        return false;
    }
    if (!encode(CallMessage{o->netId_, from.index_, number, payload}, scratch_)) {
        Log::warning(std::string("net: server call ") + std::to_string(number) + " too long to send");
        return false;
    }
    // The host's call is queued and not run here, so its handler runs from beginFrame, as for a
    // remote client, and not inside the caller's own code.
    if (mode_ == NetMode::Host)
        queueLocal(true, MessageType::Call, scratch_);
    else
        sendTo(serverConnection_, Channel::Reliable, MessageType::Call, scratch_);
    return true;
}

bool NetSession::sendObserverCall(NetComponent& from, std::uint8_t number, ByteView payload) {
    NetObject* o = from.netObject();
    if (!o || !o->isSpawned() || !o->isServer()) {
        Log::warning(std::string("net: observer call ") + std::to_string(number) + " of " + from.typeName() +
                     " not sent: this machine is not the object's server");
        return false;
    }
    if (!encode(CallMessage{o->netId_, from.index_, number, payload}, scratch_)) {
        Log::warning(std::string("net: observer call ") + std::to_string(number) + " too long to send");
        return false;
    }
    for (ConnectionId c : clients_) sendTo(c, Channel::Reliable, MessageType::Call, scratch_);
    // clients_ holds only connections from the transport, so the host's own client is not in it
    // and needs this separate copy.
    if (mode_ == NetMode::Host) queueLocal(false, MessageType::Call, scratch_);
    return true;
}

// A client sends its pose to the server alone, which checks the ownership and relays it. A server
// or host sends straight to the clients. The channel is unreliable, as a lost pose is replaced by
// the next one sent.
void NetSession::sendPose(NetObject& object, const glm::vec3& position, const glm::quat& rotation) {
    if (!object.isSpawned()) return;
    encode(TransformMessage{object.netId_, position, rotation}, scratch_);
    if (mode_ == NetMode::Client) {
        sendTo(serverConnection_, Channel::Unreliable, MessageType::Transform, scratch_);
        return;
    }
    // The owner has the pose already.
    for (ConnectionId c : clients_)
        if (c != object.owner_) sendTo(c, Channel::Unreliable, MessageType::Transform, scratch_);
}

// ---- receiving ---------------------------------------------------------------------------------

void NetSession::beginFrame() {
    if (transport_) {
        events_.clear();
        transport_->poll(events_);
        for (TransportEvent& e : events_) {
            handleEvent(e);
            if (!transport_) break;  // a handler stopped the session
        }
    }
    if (!localQueue_.empty()) {
        // What the local delivery queues again waits for the next frame.
        localDelivering_.swap(localQueue_);
        // By index: a handler that stops the session empties the list under the loop.
        for (std::size_t i = 0; i < localDelivering_.size(); ++i)
            if (mode_ == NetMode::Host)
                handlePacket(kHostConnection, localDelivering_[i].data, localDelivering_[i].toServer);
        // Emptied so that the next swap hands localQueue_ an empty list; otherwise the old packets
        // would be delivered again.
        localDelivering_.clear();
    }
}

void NetSession::endOfFrame() {
    if (transport_) transport_->flush();
}

void NetSession::handleEvent(TransportEvent& e) {
    switch (e.kind) {
        case TransportEvent::Kind::Connected:
            onRemoteConnected(e.connection);
            break;
        case TransportEvent::Kind::Disconnected:
            onRemoteDisconnected(e.connection);
            break;
        case TransportEvent::Kind::Packet:
            // Until Connected has been handled serverConnection_ is kNoConnection, so an earlier
            // packet is counted as malformed too.
            if (mode_ == NetMode::Client && e.connection != serverConnection_) {
                stats_.malformed += 1;
                break;
            }
            handlePacket(e.connection, e.data, isServer());
            break;
    }
}

// Counts the bytes of every packet it is given, but adds to received only if the packet decodes. A
// decoded call's payload still points into the packet, so the message must be used up before this
// returns and not stored.
void NetSession::handlePacket(ConnectionId from, ByteView packet, bool toServer) {
    stats_.bytesReceived += packet.size();
    const std::optional<Message> m = decodeMessage(packet);
    if (!m) {
        stats_.malformed += 1;
        return;
    }
    stats_.received += 1;
    stats_.receivedByType[typeIndex(typeOf(*m))] += 1;
    if (toServer)
        serverMessage(from, *m);
    else
        clientMessage(*m);
}

void NetSession::onRemoteConnected(ConnectionId id) {
    if (mode_ == NetMode::Client) {
        // This only notes the link. The client counts as connected, and learns its own id, when
        // the Welcome arrives.
        serverConnection_ = id;
        return;
    }
    clients_.push_back(id);
    // The Welcome must go out ahead of the spawns, because a client discards as malformed whatever
    // reaches it before the Welcome.
    encode(WelcomeMessage{id}, scratch_);
    sendTo(id, Channel::Reliable, MessageType::Welcome, scratch_);
    // A late joiner gets every live object, in spawn order.
    for (auto& [netId, ref] : objects_) {
        if (NetObject* o = ref.get()) {
            encode(spawnMessageOf(*o), scratch_);
            sendTo(id, Channel::Reliable, MessageType::Spawn, scratch_);
        }
    }
    // Raised last: the client is already in clients_, so an object spawned by a handler is sent to
    // it by spawn(). Raised before the loop above, the same object would go out twice.
    OnClientConnected.raise(id);
}

void NetSession::onRemoteDisconnected(ConnectionId id) {
    if (mode_ == NetMode::Client) {
        if (id != serverConnection_) return;
        // False when the link fails before the Welcome; OnDisconnected is then not raised, as
        // OnConnected was not either.
        const bool was = connected_;
        connected_ = false;
        localConnection_ = serverConnection_ = kNoConnection;
        // The loop depends on destroy() putting off the removal to the end of the frame, because
        // objectDestroyed erases from this same table.
        for (auto& [netId, ref] : objects_)
            if (NetObject* o = ref.get()) destroy(o->gameObject());
        if (was) OnDisconnected.raise();
        return;
    }
    auto it = std::find(clients_.begin(), clients_.end(), id);
    if (it == clients_.end()) return;
    // Removed first, so the despawns that follow are not sent to a connection that is gone.
    clients_.erase(it);
    // What the client owned leaves with it (despawned everywhere at the end of the frame).
    for (auto& [netId, ref] : objects_)
        if (NetObject* o = ref.get(); o && o->owner_ == id) destroy(o->gameObject());
    OnClientDisconnected.raise(id);
}

void NetSession::serverMessage(ConnectionId from, const Message& m) {
    if (const auto* call = std::get_if<CallMessage>(&m)) {
        dispatchCall(*call, from, true);
    } else if (const auto* pose = std::get_if<TransformMessage>(&m)) {
        applyPose(*pose, from, true);
    } else {
        stats_.malformed += 1;  // only the server sends the other kinds
    }
}

void NetSession::clientMessage(const Message& m) {
    if (const auto* w = std::get_if<WelcomeMessage>(&m)) {
        // One Welcome is accepted per connection; a second could change the local id while objects
        // already rely on it.
        if (mode_ != NetMode::Client || connected_) {
            stats_.malformed += 1;
            return;
        }
        // NetObject::isOwner compares against this id, so it must be known before the first spawn.
        // If the Welcome says 3, a spawn with owner 3 belongs to this client.
        localConnection_ = w->yourConnection;
        connected_ = true;
        OnConnected.raise();
        return;
    }
    if (!connected_) {
        stats_.malformed += 1;  // nothing before the welcome
        return;
    }
    if (const auto* s = std::get_if<SpawnMessage>(&m)) {
        clientSpawn(*s);
    } else if (const auto* d = std::get_if<DespawnMessage>(&m)) {
        NetObject* o = object(d->netId);
        if (!o) {
            stats_.unknownObject += 1;
            return;
        }
        if (o->isServer()) return;  // a host's own instance goes only by its server's destroy
        // Forgotten before it is destroyed: messages that still name the id count as unknown
        // object, and objectDestroyed later finds id 0 and returns.
        objects_.erase(d->netId);
        o->netId_ = 0;
        destroy(o->gameObject());
    } else if (const auto* call = std::get_if<CallMessage>(&m)) {
        dispatchCall(*call, serverConnection_, false);
    } else if (const auto* pose = std::get_if<TransformMessage>(&m)) {
        applyPose(*pose, serverConnection_, false);
    }
}

void NetSession::clientSpawn(const SpawnMessage& m) {
    // A known id is refused, since a second instance would replace the first in the table and
    // leave it with no way to be despawned.
    if (mode_ != NetMode::Client || objects_.count(m.netId) != 0) {
        stats_.malformed += 1;
        return;
    }
    GameObject* templ = spawnable(m.templateName);
    if (!templ) {
        stats_.malformed += 1;
        return;
    }
    GameObject& o = instantiate(*templ, m.position, m.rotation);
    NetObject* no = o.getComponent<NetObject>();
    if (!no) {
        stats_.malformed += 1;
        destroy(o);
        return;
    }
    no->netId_ = m.netId;
    no->owner_ = m.owner;
    objects_[m.netId] = Ref<NetObject>(no);
    collectComponents(*no);
    // Set before the init steps, so onClientInit sees the object already moving.
    if (RigidBody* rb = o.getComponent<RigidBody>()) rb->velocity = m.velocity;
    startSides(*no, false, true);
}

void NetSession::dispatchCall(const CallMessage& m, ConnectionId sender, bool asServer) {
    NetObject* o = object(m.netId);
    if (!o) {
        stats_.unknownObject += 1;
        return;
    }
    // The index comes from the packet and may be out of range: with two components, index 2 gives
    // null and the call counts as malformed. A component destroyed since the spawn leaves its slot
    // in place, so the numbers of the others do not shift.
    NetComponent* b = m.component < o->components_.size() ? o->components_[m.component].get() : nullptr;
    const NetComponent::RemoteCall* call = b ? b->findCall(m.call) : nullptr;
    // The handler must fit the direction: a number registered as an observer call is malformed
    // when it is sent to the server, and the reverse.
    if (!call || (asServer ? !call->server : !call->observer)) {
        stats_.malformed += 1;
        return;
    }
    ByteReader r(m.payload);
    if (asServer) {
        // The sender is the transport's, never the payload's: only the owning connection may call.
        if (!o->serverSide_ || o->owner_ == kNoConnection || sender != o->owner_) {
            stats_.refused += 1;
            return;
        }
        call->server(r, sender);
    } else {
        if (!o->clientSide_) {
            stats_.refused += 1;
            return;
        }
        call->observer(r);
    }
}

void NetSession::applyPose(const TransformMessage& m, ConnectionId from, bool asServer) {
    NetObject* o = object(m.netId);
    if (!o) {
        stats_.unknownObject += 1;
        return;
    }
    PoseSync* t = o->getComponent<PoseSync>();
    if (!t) {
        stats_.malformed += 1;
        return;
    }
    if (asServer) {
        // A server-owned object takes no pose from a client, and an owned one takes it only from
        // its owner's connection.
        if (o->owner_ == kNoConnection || from != o->owner_) {
            stats_.refused += 1;
            return;
        }
        t->applyRemote(m.position, m.rotation);
        // Relayed to everyone but the owner, who sent it.
        encode(m, scratch_);
        for (ConnectionId c : clients_)
            if (c != from) sendTo(c, Channel::Unreliable, MessageType::Transform, scratch_);
        return;
    }
    // The machine that drives the object keeps its own pose; applying an incoming one would pull
    // the object back to an older place.
    if (o->hasAuthority()) return;
    t->applyRemote(m.position, m.rotation);
}

}  // namespace engine::net
