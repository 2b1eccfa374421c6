/*
 * Joins client links to a RoomServer by direct calls. A link's send runs the server's handling
 * before it returns, and the server's answers become events in the inbox of the link they address,
 * waiting for its poll. RoomLoopback and its links share one State with the server, its clock and
 * a map from client id to inbox; a link must be in that map for messages to pass either way.
 */
#include "engine/net/room_loopback.h"

#include <unordered_map>

namespace engine::room {

namespace {
class LoopbackLink;
}

struct RoomLoopback::State : RoomServerOutput {
    explicit State(RoomServerConfig config) : server(config, *this) {}

    void send(ClientId client, std::span<const std::uint8_t> bytes) override {
        auto it = inboxes.find(client);
        if (it != inboxes.end())
            it->second->push_back({LinkEvent::Kind::Received, Bytes(bytes.begin(), bytes.end())});
    }
    void disconnect(ClientId client) override {
        auto it = inboxes.find(client);
        if (it == inboxes.end()) return;
        it->second->push_back({LinkEvent::Kind::Disconnected, {}});
        // With the entry gone, the link's later close() does not report the disconnect to the
        // server again.
        inboxes.erase(it);
    }

    RoomServer server;
    // Points into the links, so close(), which a link's destructor runs, must remove the entry
    // before the inbox dies.
    std::unordered_map<ClientId, std::vector<LinkEvent>*> inboxes;
    ClientId nextId = 0;
    double now = 0;
    bool alive = true;
};

namespace {

class LoopbackLink : public RoomLink {
public:
    explicit LoopbackLink(std::shared_ptr<RoomLoopback::State> state) : state_(std::move(state)) {}
    ~LoopbackLink() override { close(); }

    bool open(const std::string&, std::uint16_t) override {
        close();
        if (!state_->alive) return false;
        // Counting before use makes the first id 1, leaving 0 to mean no connection.
        id_ = ++state_->nextId;
        if (state_->server.connected(id_, state_->now)) {
            state_->inboxes[id_] = &inbox_;
            inbox_.push_back({LinkEvent::Kind::Connected, {}});
        } else {
            inbox_.push_back({LinkEvent::Kind::Disconnected, {}});
            id_ = 0;
        }
        return true;
    }
    void send(std::span<const std::uint8_t> bytes) override {
        if (id_ && state_->alive && state_->inboxes.count(id_))
            state_->server.received(id_, bytes, state_->now);
    }
    void poll(std::vector<LinkEvent>& out) override {
        for (auto& e : inbox_) out.push_back(std::move(e));
        inbox_.clear();
    }
    void close() override {
        if (!id_) return;
        if (state_->alive && state_->inboxes.erase(id_)) state_->server.disconnected(id_);
        id_ = 0;
    }

private:
    std::shared_ptr<RoomLoopback::State> state_;
    std::vector<LinkEvent> inbox_;
    ClientId id_ = 0;
};

}  // namespace

RoomLoopback::RoomLoopback(RoomServerConfig config) : state_(std::make_shared<State>(config)) {}

RoomLoopback::~RoomLoopback() {
    for (auto& [id, inbox] : state_->inboxes) inbox->push_back({LinkEvent::Kind::Disconnected, {}});
    state_->inboxes.clear();
    // Links still holding State make no more calls into the server once this is false.
    state_->alive = false;
}

std::unique_ptr<RoomLink> RoomLoopback::makeLink() { return std::make_unique<LoopbackLink>(state_); }

RoomServer& RoomLoopback::server() { return state_->server; }

void RoomLoopback::advance(double seconds) {
    state_->now += seconds;
    state_->server.tick(state_->now);
}

}  // namespace engine::room
