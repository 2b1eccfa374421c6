/*
 * Checks the packet format from the bytes up: the raw writer and reader first, then encode and
 * decodeMessage on sound packets, then damaged packets that must decode to nothing. The corpus
 * case repeats the good-or-bad check on seed files and passes each one on to live sessions. No
 * state is shared between cases, but the corpus case needs the source tree reachable through the
 * path given to the compiler.
 */
#include "engine/net/net_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/engine.h"
#include "engine/net/loopback_transport.h"
#include "engine/net/net_session.h"
#include "fuzz/net_message_feed.h"

using namespace engine::net;

namespace {

TEST(ByteStream, VectorsAreThreeLittleEndianFloats) {
    ByteWriter w;
    w.vec3({1.0f, -2.0f, 0.5f});
    // 1.0f is 0x3f800000, so low byte first it becomes 00 00 80 3f; -2.0f is 0xc0000000 and 0.5f
    // is 0x3f000000. Fixed bytes catch a change of order that writer and reader would make
    // together.
    const Bytes expected = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x3f};
    EXPECT_EQ(w.data(), expected);
    ByteReader r(w.data());
    EXPECT_EQ(r.vec3(), glm::vec3(1.0f, -2.0f, 0.5f));
    EXPECT_TRUE(r.finished());
    // Reading past the end fails once and stays failed, yielding zeros.
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(NetMessage, EveryKindRoundTrips) {
    Bytes b;
    encode(SpawnMessage{7, "Bala", 3, {1, 2, 3}, {0, 0, 1, 0}, {0, 0, 9}}, b);
    auto m = decodeMessage(b);
    ASSERT_TRUE(m);
    const auto& s = std::get<SpawnMessage>(*m);
    EXPECT_EQ(s.netId, 7u);
    EXPECT_EQ(s.templateName, "Bala");
    EXPECT_EQ(s.owner, 3u);
    EXPECT_EQ(s.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(s.velocity, glm::vec3(0, 0, 9));

    const Bytes payload = {1, 2, 3};
    ASSERT_TRUE(encode(CallMessage{9, 2, 1, payload}, b));
    m = decodeMessage(b);
    ASSERT_TRUE(m);
    const auto& c = std::get<CallMessage>(*m);
    EXPECT_EQ(c.component, 2);
    EXPECT_EQ(c.call, 1);
    EXPECT_EQ(Bytes(c.payload.begin(), c.payload.end()), payload);

    // The buffer b still holds the previous packet. Each encode has to replace it, since leftover
    // bytes would count as trailing and make the decode fail.
    encode(TransformMessage{4, {1, 1, 1}, {1, 0, 0, 0}}, b);
    ASSERT_TRUE(decodeMessage(b));
    encode(DespawnMessage{4}, b);
    ASSERT_TRUE(decodeMessage(b));
    encode(WelcomeMessage{2}, b);
    ASSERT_TRUE(decodeMessage(b));
    // A call whose payload would not fit a packet is not encoded.
    const Bytes big(kMaxCallPayload + 1, 0);
    EXPECT_FALSE(encode(CallMessage{9, 0, 0, big}, b));
}

TEST(NetMessage, DamagedPacketsDecodeToNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes spawn, transform, badRotation, nanPose, zeroId, longWelcome;
    encode(SpawnMessage{7, "Bala", 3, {}, {1, 0, 0, 0}, {}}, spawn);
    encode(TransformMessage{4, {}, {1, 0, 0, 0}}, transform);
    // A quaternion of length 3: every component is finite, so only the unit-length check can
    // refuse it.
    encode(TransformMessage{4, {}, {3, 0, 0, 0}}, badRotation);
    encode(TransformMessage{4, {nan, 0, 0}, {1, 0, 0, 0}}, nanPose);
    encode(DespawnMessage{0}, zeroId);
    encode(WelcomeMessage{2}, longWelcome);
    longWelcome.push_back(0);
    struct Case {
        const char* name;
        Bytes packet;
    };
    // The long-name packet is a type byte 2, the id 1 in four bytes, then a name length of 200
    // with a single letter behind it.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"unknown type", {0}},
        {"truncated spawn", Bytes(spawn.begin(), spawn.end() - 1)},
        {"truncated pose", Bytes(transform.begin(), transform.begin() + 10)},
        {"rotation not unit", badRotation},
        {"nan pose", nanPose},
        {"zero id", zeroId},
        {"trailing byte", longWelcome},
        {"name longer than the packet", {2, 1, 0, 0, 0, 200, 'a'}},
        {"over the cap", Bytes(kMaxPacketSize + 1, 4)},
    };
    for (const Case& c : cases) EXPECT_FALSE(decodeMessage(c.packet)) << c.name;
}

// The fuzz target's seed corpus: files named bad_* must decode to nothing, the others must decode; each
// is also fed to a server and a client session, which must drop or take it without harm.
TEST(NetMessageCorpus, EverySeedDecodesAsItsNameSays) {
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/net_message";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so it gives 0 for a bad_ name and
        // npos for others.
        EXPECT_EQ(decodeMessage(data).has_value(), name.rfind("bad_", 0) != 0) << name;

        const net_feed::Outcome o = net_feed::feedPacket(data);
        EXPECT_EQ(o.serverClients, 1u) << name;
        EXPECT_TRUE(o.clientConnected) << name;
    }
    // Without this, an empty directory would pass with nothing checked.
    EXPECT_GT(files, 5);
}

}  // namespace
