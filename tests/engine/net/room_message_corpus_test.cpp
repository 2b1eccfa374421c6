// Replays the room message fuzz target's seed corpus: good seeds decode and encode back byte for byte,
// bad ones are refused and counted by the server without harm to the room they were sent into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/net/room_server.h"

namespace engine::room {
namespace {

class Discard : public RoomServerOutput {
public:
    void send(ClientId, std::span<const std::uint8_t>) override {}
    void disconnect(ClientId client) override { dropped = client; }
    ClientId dropped = 0;
};

TEST(RoomMessageCorpus, EverySeedIsDecodedOrRefusedAsItsNameSays) {
    const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/room_message";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    LogCapture quiet;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++seeds;
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto m = decodeClientMessage(bytes);
        const bool good = name.rfind("good_", 0) == 0;
        EXPECT_EQ(m.has_value(), good) << name;
        if (m) EXPECT_EQ(encode(*m), bytes) << name;

        Discard out;
        RoomServer server({}, out);
        server.connected(1, 0);
        server.received(1, encode(ClientMessage(Hello{Limits::kProtocol, "1.0", "a"})), 0);
        server.received(1, encode(ClientMessage(CreateRoom{"sala", {}})), 0);
        server.received(1, bytes, 0);
        if (!good) {
            EXPECT_EQ(server.stats().malformedDropped + server.stats().oversizedDropped, 1u) << name;
            EXPECT_EQ(server.actorsIn("1.0", "sala"), std::vector<ActorNumber>{1}) << name;
        }
        EXPECT_EQ(out.dropped, 0u) << name;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace engine::room
