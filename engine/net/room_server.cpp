/*
 * Keeps the clients and rooms of one server and answers their messages through a RoomServerOutput.
 * A packet passes received(), which checks size, encoding and greeting, then handle(), which calls
 * the operation for its type; the operation changes the state and sends or broadcasts the result.
 * The transport must call connected() before received(), and tick() regularly, since timeouts are
 * noticed only there. The server reads no clock, so the times passed in must all come from the
 * same one. Dropping a client erases its record, so a Client reference must not be used after a
 * call that may drop.
 */
#include "engine/net/room_server.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace engine::room {

namespace {

// Clients of different game versions never meet, as the version is part of the key. The zero byte
// cannot occur in a valid text, so version "1" with room "2a" and version "12" with room "a" stay
// apart; simply joined, both would be "12a".
std::string roomKey(const std::string& gameVersion, const std::string& name) {
    std::string key = gameVersion;
    key += '\0';
    key += name;
    return key;
}

}  // namespace

bool RoomServerConfig::valid() const {
    return maxClients >= 1 && maxClients <= 65535 && maxRoomsCreatedPerClient >= 1 &&
           maxSpawnsPerActor >= 0 && maxMalformedPerClient >= 0 && greetingTimeout > 0 &&
           silenceTimeout > 0 && idleTimeout > 0;
}

RoomServer::RoomServer(RoomServerConfig config, RoomServerOutput& output) : config_(config), out_(output) {}

bool RoomServer::connected(ClientId client, double now) {
    // An id already in use is refused as well, and its existing record is left alone.
    if (clients_.size() >= static_cast<std::size_t>(config_.maxClients) || clients_.count(client)) {
        ++stats_.refusedConnections;
        return false;
    }
    Client& c = clients_[client];
    c.connectedAt = c.lastHeard = c.leftRoomAt = now;
    stats_.clients = clients_.size();
    return true;
}

void RoomServer::received(ClientId client, std::span<const std::uint8_t> bytes, double now) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    Client& c = it->second;
    // Set before any check, so even a bad packet counts as a sign of life for the silence timeout.
    c.lastHeard = now;
    // Decoding would refuse this size too; testing it here lets it be counted separately.
    if (bytes.size() > Limits::kMaxMessageBytes) {
        ++stats_.oversizedDropped;
        malformed(client, c);
        return;
    }
    std::optional<ClientMessage> m = decodeClientMessage(bytes);
    if (!m) {
        ++stats_.malformedDropped;
        malformed(client, c);
        return;
    }
    ++stats_.messagesIn;
    // Only a greeting opens a connection, and only once.
    if (std::holds_alternative<Hello>(*m) == c.greeted) {
        // Reached by a second Hello (true == true) and by any other message before the first one
        // (false == false).
        ++stats_.malformedDropped;
        malformed(client, c);
        return;
    }
    // Must stay the last step: greet() may drop the client, and c would then refer to an erased
    // record.
    handle(client, c, std::move(*m), now);
}

void RoomServer::handle(ClientId id, Client& c, ClientMessage&& m, double now) {
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (std::is_same_v<T, Hello>)
                greet(id, c, msg, now);
            else if constexpr (std::is_same_v<T, SetNickname>)
                rename(id, c, msg);
            else if constexpr (std::is_same_v<T, CreateRoom>)
                create(id, c, msg);
            else if constexpr (std::is_same_v<T, JoinRoom>)
                join(id, c, msg);
            else if constexpr (std::is_same_v<T, LeaveRoom>)
                leave(id, c, now);
            else if constexpr (std::is_same_v<T, SpawnRequest>)
                spawn(id, c, msg);
            else if constexpr (std::is_same_v<T, Ping>)
                send(id, Pong{});
        },
        m);
}

void RoomServer::greet(ClientId id, Client& c, const Hello& m, double now) {
    if (m.protocol != Limits::kProtocol) {
        ++stats_.malformedDropped;
        // The client gets no answer, only the disconnect, and c is gone after this call.
        drop(id);
        return;
    }
    c.greeted = true;
    c.gameVersion = m.gameVersion;
    c.nickname = m.nickname;
    c.leftRoomAt = now;
    send(id, Welcome{id});
}

void RoomServer::rename(ClientId id, Client& c, const SetNickname& m) {
    c.nickname = m.nickname;
    if (c.roomKey.empty()) return;
    auto room = rooms_.find(c.roomKey);
    // The others in the room are told; the client that renamed itself is left out.
    if (room != rooms_.end()) broadcast(room->second, NicknameChanged{{c.actor, c.nickname}}, id);
}

void RoomServer::create(ClientId id, Client& c, const CreateRoom& m) {
    if (m.name.empty()) return refuse(id, Operation::CreateRoom, Refusal::BadName, m.name);
    if (!c.roomKey.empty()) return refuse(id, Operation::CreateRoom, Refusal::InRoom, m.name);
    // Counts rooms over the whole connection: leaving a room does not give the share back.
    if (c.roomsCreated >= config_.maxRoomsCreatedPerClient)
        return refuse(id, Operation::CreateRoom, Refusal::TooMany, m.name);
    std::string key = roomKey(c.gameVersion, m.name);
    // Adds the room only if the key is free and leaves an existing one untouched. The refusals
    // above must come first, or a refused request would leave a room without members behind.
    auto [it, fresh] = rooms_.try_emplace(std::move(key));
    if (!fresh) return refuse(id, Operation::CreateRoom, Refusal::Exists, m.name);
    ++c.roomsCreated;
    ++stats_.roomsCreated;
    stats_.roomsOpen = rooms_.size();
    it->second.name = m.name;
    it->second.options = m.options;
    Log::info("Room '" + m.name + "' opened for game version '" + c.gameVersion + "' by client " +
              std::to_string(id));
    enter(id, c, it->first, it->second);
}

void RoomServer::join(ClientId id, Client& c, const JoinRoom& m) {
    if (m.name.empty()) return refuse(id, Operation::JoinRoom, Refusal::BadName, m.name);
    if (!c.roomKey.empty()) return refuse(id, Operation::JoinRoom, Refusal::InRoom, m.name);
    auto it = rooms_.find(roomKey(c.gameVersion, m.name));
    if (it == rooms_.end()) return refuse(id, Operation::JoinRoom, Refusal::NotFound, m.name);
    Room& room = it->second;
    if (!room.options.isOpen) return refuse(id, Operation::JoinRoom, Refusal::Closed, m.name);
    // Actor numbers are never reused within a room, so a room that has seen 255 arrivals is full for good.
    if (static_cast<int>(room.members.size()) >= limitOf(room) || room.nextActor > 255)
        return refuse(id, Operation::JoinRoom, Refusal::Full, m.name);
    ++stats_.joins;
    enter(id, c, it->first, room);
}

void RoomServer::enter(ClientId id, Client& c, const std::string& key, Room& room) {
    c.roomKey = key;
    // The cast cannot wrap, because join() refuses once nextActor is above 255; 256 would become
    // 0, which means nobody.
    c.actor = static_cast<ActorNumber>(room.nextActor++);
    c.spawns = 0;
    broadcast(room, PlayerEntered{{c.actor, c.nickname}}, id);
    // Must come before the list is built, since the newcomer expects to find itself in it.
    room.members.push_back({id, c.actor});

    RoomJoined joined{room.name, c.actor, room.options, {}};
    for (const Member& member : room.members) {
        auto other = clients_.find(member.client);
        joined.players.push_back(
            {member.actor, other != clients_.end() ? other->second.nickname : std::string()});
    }
    // Goes out before the spawns, so the client knows the room and its players before it hears of
    // objects they own.
    send(id, joined);
    for (const Spawned& s : room.spawns) send(id, s);
}

void RoomServer::leave(ClientId id, Client& c, double now) {
    if (c.roomKey.empty()) return;
    auto it = rooms_.find(c.roomKey);
    // The lookup above needs the key, so it is cleared only now.
    c.roomKey.clear();
    c.leftRoomAt = now;
    const ActorNumber actor = std::exchange(c.actor, ActorNumber{0});
    if (it == rooms_.end()) return;
    Room& room = it->second;
    // Taken out before the broadcasts below, so the leaver gets none of them.
    std::erase_if(room.members, [&](const Member& m) { return m.client == id; });
    if (room.members.empty()) {
        // The room's spawns vanish with it, and its name can be created again. The room reference
        // is dead from here on.
        rooms_.erase(it);
        stats_.roomsOpen = rooms_.size();
        return;
    }
    // What the leaver spawned goes with it, for those still here and for anyone joining later.
    for (const Spawned& s : room.spawns)
        if (s.owner == actor) broadcast(room, Despawned{s.view}, 0);
    // The views are erased only after their Despawned messages were built from them.
    std::erase_if(room.spawns, [&](const Spawned& s) { return s.owner == actor; });
    broadcast(room, PlayerLeft{actor}, 0);
}

void RoomServer::spawn(ClientId id, Client& c, const SpawnRequest& m) {
    if (c.roomKey.empty()) return refuse(id, Operation::Spawn, Refusal::NotFound, m.templateName);
    // enter() resets this count, so the share applies to one stay in a room, unlike the one for
    // created rooms.
    if (c.spawns >= config_.maxSpawnsPerActor)
        return refuse(id, Operation::Spawn, Refusal::TooMany, m.templateName);
    auto it = rooms_.find(c.roomKey);
    if (it == rooms_.end()) return;
    ++c.spawns;
    Spawned s{nextView_++, c.actor, m.templateName, m.position, m.rotation};
    // If the counter wraps to 0 it moves on to 1, because a Spawned with view 0 fails to encode.
    if (nextView_ == 0) nextView_ = 1;
    // Kept so that enter() can send it to clients who join later.
    it->second.spawns.push_back(s);
    // The spawner receives it too, which is how it learns the view id.
    broadcast(it->second, s, 0);
}

void RoomServer::refuse(ClientId id, Operation op, Refusal reason, const std::string& name) {
    ++stats_.refusedOperations;
    send(id, Refused{op, reason, name});
}

void RoomServer::malformed(ClientId id, Client& c) {
    // With a limit of 3, three bad packets are tolerated and the fourth drops the client; with 0
    // the first one does.
    if (++c.malformed > config_.maxMalformedPerClient) drop(id);
}

void RoomServer::disconnected(ClientId client) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    // Runs while the record still exists, as leave() works on it. The time of 0 has no effect
    // because the record is erased next.
    leave(client, it->second, 0);
    clients_.erase(it);
    stats_.clients = clients_.size();
}

void RoomServer::drop(ClientId id) {
    // The record goes first, so if the output reports the disconnect back, disconnected() finds
    // nothing and returns.
    disconnected(id);
    out_.disconnect(id);
}

void RoomServer::tick(double now) {
    // Ids are collected first and dropped afterwards, because drop() erases from clients_ and
    // would break the loop over it.
    expired_.clear();
    for (const auto& [id, c] : clients_) {
        const bool silent = now - c.lastHeard > config_.silenceTimeout;
        const bool ungreeted = !c.greeted && now - c.connectedAt > config_.greetingTimeout;
        // Members of a room are exempt, however long they stay, as long as they keep sending
        // something.
        const bool idle = c.greeted && c.roomKey.empty() && now - c.leftRoomAt > config_.idleTimeout;
        if (silent || ungreeted || idle) expired_.push_back(id);
    }
    for (ClientId id : expired_) {
        ++stats_.timedOut;
        drop(id);
    }
}

void RoomServer::send(ClientId id, const ServerMessage& m) {
    const Bytes bytes = encode(m);
    // A message that fails to encode is neither sent nor counted.
    if (bytes.empty()) return;
    ++stats_.messagesOut;
    out_.send(id, bytes);
}

void RoomServer::broadcast(const Room& room, const ServerMessage& m, ClientId except) {
    // Encoded once and the same bytes sent to each member.
    const Bytes bytes = encode(m);
    if (bytes.empty()) return;
    for (const Member& member : room.members) {
        if (member.client == except) continue;
        ++stats_.messagesOut;
        out_.send(member.client, bytes);
    }
}

int RoomServer::limitOf(const Room& room) const {
    // A request of 0 gives 16, 4 gives 4, and anything above 16 is cut to 16.
    const int asked = room.options.maxPlayers;
    return asked > 0 ? std::min(asked, static_cast<int>(Limits::kMaxPlayersPerRoom))
                     : Limits::kMaxPlayersPerRoom;
}

// Lists the actors in order of arrival; an unknown room gives an empty list.
std::vector<ActorNumber> RoomServer::actorsIn(const std::string& gameVersion, const std::string& room) const {
    std::vector<ActorNumber> out;
    auto it = rooms_.find(roomKey(gameVersion, room));
    if (it != rooms_.end())
        for (const Member& m : it->second.members) out.push_back(m.actor);
    return out;
}

}  // namespace engine::room
