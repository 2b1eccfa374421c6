// The room messages survive a round trip, and the decoders refuse whatever the other side could not
// have sent: short, long, trailing, out-of-range, non-finite or badly encoded fields.
#include "engine/net/room_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::room {
namespace {

// Takes ints so that lists can mix numbers and character literals without narrowing errors; each
// value keeps its low eight bits.
Bytes bytesOf(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
    return b;
}

// Compares encoded bytes, so the message types need no equality operator. A fatal assertion here
// leaves only this helper, not the calling test, and the printed index tells which variant
// alternative failed.
template <class Message, class Decode>
void expectRoundTrips(const std::vector<Message>& messages, Decode decode) {
    for (const Message& m : messages) {
        const Bytes b = encode(m);
        // Empty bytes are how encode reports a refusal, so this has to be ruled out before
        // decoding.
        ASSERT_FALSE(b.empty()) << m.index();
        const auto back = decode(b);
        ASSERT_TRUE(back) << m.index();
        EXPECT_EQ(encode(*back), b) << m.index();
    }
}

TEST(RoomProtocol, EveryMessageRoundTrips) {
    const std::vector<ClientMessage> fromClient = {
        Hello{Limits::kProtocol, "1.0", "Ñandú"},
        SetNickname{"Rosa"},
        CreateRoom{"12345", {true, false, 2}},
        JoinRoom{" 12 "},
        LeaveRoom{},
        SpawnRequest{"Jugador", {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}},
        Ping{},
    };
    expectRoundTrips(fromClient, decodeClientMessage);
    const std::vector<ServerMessage> fromServer = {
        Welcome{7},
        RoomJoined{"4321", 2, {true, true, 2}, {{1, "Ana"}, {2, ""}}},
        Refused{Operation::JoinRoom, Refusal::Full, "4321"},
        PlayerEntered{{3, "Leo"}},
        PlayerLeft{3},
        NicknameChanged{{1, "Bea"}},
        Spawned{9, 1, "Jugador", {0, 1, 0}, {0, 0, 0, 1}},
        Despawned{9},
        Pong{},
    };
    expectRoundTrips(fromServer, decodeServerMessage);
    // Matching bytes alone would miss a field that is lost the same way in both directions, so a
    // few decoded values are read directly.
    const auto joined = std::get<RoomJoined>(*decodeServerMessage(encode(fromServer[1])));
    EXPECT_EQ(joined.players[0].nickname, "Ana");
    EXPECT_EQ(joined.options.maxPlayers, 2);
}

TEST(RoomProtocol, TextsAreBoundedAndPlain) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"", true},
        {std::string(Limits::kMaxRoomName, '9'), true},
        {std::string(Limits::kMaxRoomName + 1, '9'), false},
        {"sala\n", false},            // control character
        {"a\x7f", false},             // DEL
        {"\xc3\xb1", true},           // ñ
        {"\xc3", false},              // cut inside a character
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // surrogate
        {"\xc2\x85", false},          // C1 control
        {"\xf0\x9f\x8c\xb1", true},   // outside the basic plane
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // The encoder must agree with validText. The empty text is valid and still gives non-empty
        // bytes, because the kind and the length are written even when no characters follow.
        EXPECT_EQ(validText(c.text, Limits::kMaxRoomName), c.ok);
        const Bytes b = encode(ClientMessage(JoinRoom{c.text}));
        EXPECT_EQ(!b.empty(), c.ok);
    }
}

TEST(RoomProtocol, DecodersRefuseWhatNoPeerCouldSend) {
    const Bytes join = encode(ClientMessage(JoinRoom{"1234"}));
    Bytes trailing = join;
    trailing.push_back(0);
    Bytes lengthPastEnd = join;
    // Byte 0 is the kind and byte 1 the name length. Changing 4 to 9 claims nine characters where
    // four remain.
    lengthPastEnd[1] = 9;
    const Bytes spawn = encode(ClientMessage(SpawnRequest{"Jugador", {1, 2, 3}, {0, 0, 0, 1}}));
    Bytes nanSpawn = spawn;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Skips the kind, the length byte and the seven letters of "Jugador", which puts the offset at
    // 9, the first byte of the x position.
    std::memcpy(&nanSpawn[1 + 1 + 7], &nan, 4);
    // All 33 announced characters are present, so the packet is whole and only the bound on the
    // name can refuse it.
    Bytes longName = bytesOf({4, 33});
    longName.resize(2 + 33, '9');
    Bytes zeroRotation = spawn;
    // The last 16 bytes are the four rotation floats. All zeros are finite but have no length, so
    // they describe no rotation.
    std::fill(zeroRotation.end() - 16, zeroRotation.end(), 0);
    // Each case breaks one rule. In the option cases the byte after the name holds the flags: 3
    // sets the two known bits, while 4 sets a bit beyond them.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown kind", bytesOf({0})},
        {"kind past the last", bytesOf({8})},
        {"truncated", Bytes(join.begin(), join.end() - 1)},
        {"trailing byte", trailing},
        {"length past the end", lengthPastEnd},
        {"room name over its bound", longName},
        {"unknown option flag", bytesOf({3, 1, '1', 4, 2})},
        {"player limit over the cap", bytesOf({3, 1, '1', 3, 17})},
        {"not-a-number position", nanSpawn},
        {"zero rotation", zeroRotation},
        {"empty template", bytesOf({6, 0})},
        {"oversized", Bytes(Limits::kMaxMessageBytes + 1, 7)},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeClientMessage(c.bytes)) << c.what;

    EXPECT_FALSE(decodeServerMessage(bytesOf({1, 0, 0, 0, 0}))) << "client id 0";
    EXPECT_FALSE(decodeServerMessage(bytesOf({3, 9, 1, 0}))) << "unknown operation";
    EXPECT_FALSE(decodeServerMessage(bytesOf({5, 0}))) << "actor 0";
    // Read in order: kind 2, a one-letter name, actor 1, flags 3, a limit of 2, then a count of 17
    // players with no entries behind it.
    EXPECT_FALSE(decodeServerMessage(bytesOf({2, 1, 'a', 1, 3, 2, 17}))) << "more players than a room holds";
}

TEST(RoomProtocol, EncodersRefuseWhatTheDecodersWould) {
    EXPECT_TRUE(encode(ClientMessage(CreateRoom{"1", {true, true, Limits::kMaxPlayersPerRoom + 1}})).empty());
    EXPECT_TRUE(encode(ClientMessage(SpawnRequest{"J", {INFINITY, 0, 0}, {0, 0, 0, 1}})).empty());
    EXPECT_TRUE(encode(ClientMessage(SetNickname{std::string(Limits::kMaxNickname + 1, 'a')})).empty());
    // The nicknames stay empty so that the player count is the only thing over its bound.
    RoomJoined crowded{"1", 1, {}, {}};
    for (int i = 1; i <= Limits::kMaxPlayersPerRoom + 1; ++i)
        crowded.players.push_back({static_cast<ActorNumber>(i), ""});
    EXPECT_TRUE(encode(ServerMessage(crowded)).empty());
    // The fullest legal answer still fits in one packet.
    RoomJoined full{std::string(Limits::kMaxRoomName, 'x'), 1, {}, {}};
    // Every name is at its longest and every seat is taken, so raising any of these three limits
    // can make this answer outgrow a packet.
    for (int i = 1; i <= Limits::kMaxPlayersPerRoom; ++i)
        full.players.push_back({static_cast<ActorNumber>(i), std::string(Limits::kMaxNickname, 'n')});
    EXPECT_FALSE(encode(ServerMessage(full)).empty());
}

}  // namespace
}  // namespace engine::room
