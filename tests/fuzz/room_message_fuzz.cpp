// Feeds arbitrary bytes to the room server as one client's packets: the decoder must refuse or accept
// them whole (an accepted message encodes back to the same bytes), and the rules must hold up to it.
#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/net/room_server.h"

namespace {

class Discard : public engine::room::RoomServerOutput {
public:
    void send(engine::room::ClientId, std::span<const std::uint8_t>) override {}
    void disconnect(engine::room::ClientId) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::room;
    static const bool quiet = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto m = decodeClientMessage(bytes))
        if (encode(*m) != Bytes(bytes.begin(), bytes.end())) std::abort();

    // A greeted client in a room, then the input split at its first byte into two packets, so that
    // sequences of messages are tried too.
    Discard out;
    RoomServer server({}, out);
    server.connected(1, 0);
    server.received(1, encode(ClientMessage(Hello{Limits::kProtocol, "1.0", "fuzz"})), 0);
    server.received(1, encode(ClientMessage(CreateRoom{"1", {}})), 0);
    const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    server.received(1, bytes.subspan(0, cut), 1);
    server.received(1, bytes.subspan(cut), 2);
    server.tick(3);
    server.disconnected(1);
    return 0;
}
