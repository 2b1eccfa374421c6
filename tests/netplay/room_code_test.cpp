// The room-code panel and the game scene it loads, against an in-process room server: creating with a
// drawn code, joining by a typed one, the refusals, and the characters each machine sees.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "netplay/Scr_PlayerMovementMP.h"
#include "room_code_fixture.h"

namespace netplay_test {
namespace {

using engine::LogLevel;

// Presses the panel's buttons, steps the engine until the service has answered, then checks the
// service, the stored preferences, the active scene and the log. Apart from the tests of drawing
// offline and of the manager outside a room, each connects before it creates or joins. Creation
// tests predict codes by copying the engine's random generator, so nothing else may draw between
// the copy and the press. Other players are peers outside the engine, which are pumped to exchange
// messages with the server.
TEST_F(RoomCodeTest, ConnectingSetsTheVersionFirstAndShowsTheMainPanel) {
    EXPECT_TRUE(panel().pnl_connecToServer->activeSelf());
    connected();
    EXPECT_EQ(service().gameVersion(), "1.0");
    EXPECT_FALSE(panel().pnl_connecToServer->activeSelf());
    EXPECT_TRUE(panel().pnl_multiplayerMain->activeSelf());
}

TEST_F(RoomCodeTest, CreatingDrawsACodeStoresItAndLoadsTheGameSceneWithItsLabel) {
    connected();
    // Taken just before the press: the copy holds the generator's current state, so its first draw
    // equals the one CreateRoom is about to make.
    const int expected = nextCode();
    press(panel().btn_createRoom);
    ASSERT_TRUE(stepUntil([&] { return inGameScene(); }, 10));
    stepFrames(1);
    const std::string code = std::to_string(expected);
    EXPECT_EQ(service().currentRoomName(), code);
    EXPECT_EQ(engine::Preferences::shared().getString("codeRoom"), code);
    EXPECT_TRUE(service().currentRoomOptions().isVisible);
    EXPECT_TRUE(service().currentRoomOptions().isOpen);
    EXPECT_EQ(service().currentRoomOptions().maxPlayers, 2);
    EXPECT_TRUE(log().contains(LogLevel::Info, "Sala creada o unida con exito"));
    EXPECT_EQ(label(), "Codigo de sala: " + code);
    // The creator's own character, spawned over the service.
    stepFrames(2);
    const auto views = eng().findAll<engine::RoomView>();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0]->isMine());
}

// Sweeps 64 fixed seeds and prints the seed on failure, so a bad draw can be repeated. The code is
// stored as soon as it is drawn, so a stored code does not prove that a room exists.
TEST_F(RoomCodeTest, DrawnCodesStayWithinTheirRange) {
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        eng().random().setSeed(seed);
        panel().CreateRoom();  // not connected: only the draw and the store happen
        const int code = std::stoi(panel().codeRoom);
        EXPECT_GE(code, 1000) << seed;
        EXPECT_LE(code, 99998) << seed;
        EXPECT_EQ(engine::Preferences::shared().getString("codeRoom"), panel().codeRoom);
    }
}

TEST_F(RoomCodeTest, ATakenCodeIsRedrawnAFewTimesThenTheFailureIsLogged) {
    connected();
    // Someone already holds the first code the panel will draw.
    const std::string taken = std::to_string(nextCode());
    rooms.peer("Ana").createRoom(taken, {});
    press(panel().btn_createRoom);
    ASSERT_TRUE(stepUntil([&] { return inGameScene(); }, 20));
    EXPECT_NE(service().currentRoomName(), taken);
    // The stored code must follow the redraw; if it kept the first draw, it would name Ana's room
    // instead of the player's.
    EXPECT_EQ(engine::Preferences::shared().getString("codeRoom"), service().currentRoomName());
}

TEST_F(RoomCodeTest, WhenEveryDrawIsTakenTheCreateGivesUpWithAWarning) {
    connected();
    // One copy is used for the whole loop, so it advances with each draw: holder 0 takes the
    // panel's first code, holder 1 its second, and so on through the last permitted attempt.
    engine::RandomGenerator copy = eng().random();
    for (int i = 0; i < OrlimarAI::IntentosDeCreacion; ++i) {
        auto& holder = rooms.peer("P" + std::to_string(i));
        holder.createRoom(std::to_string(copy.range(OrlimarAI::CodigoMinimo, OrlimarAI::CodigoTope)), {});
        // Each holder's creation has to reach the server before the panel tries the same code.
        rooms.pump(holder);
    }
    press(panel().btn_createRoom);
    stepFrames(20);
    EXPECT_FALSE(service().inRoom());
    EXPECT_FALSE(inGameScene());
    // One warning covers the whole run of attempts, not one for each refused code.
    EXPECT_EQ(log().count("No se pudo crear la sala"), 1);
}

TEST_F(RoomCodeTest, JoinRules) {
    auto& ana = rooms.peer("Ana");
    ana.createRoom("4321", {true, true, 2});
    rooms.pump(ana);
    connected();
    struct Case {
        const char* what;
        std::string typed;
    };
    // Each is refused with the same message, and the join panel stays open for another try.
    const Case refused[] = {{"empty", ""}, {"a space around it", " 4321"}, {"unknown", "1234"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Without clearing, the message from an earlier case would satisfy the check for this one.
        log().clear();
        join(c.typed);
        EXPECT_TRUE(log().contains(LogLevel::Info, "Codigo de sala incorrecto o no encontrada"));
        EXPECT_FALSE(service().inRoom());
        EXPECT_TRUE(panel().pnl_joinPanel->activeSelf());
    }
    // The exact code works after three refusals, so a failed join leaves the panel and the
    // connection usable.
    join("4321");
    ASSERT_TRUE(stepUntil([&] { return inGameScene(); }, 10));
    // Ana created the room as actor 1, so the first to join is actor 2.
    EXPECT_EQ(service().localActor(), 2);
    stepFrames(1);
    // The joiner never created a code here: its label shows the room it is in.
    EXPECT_EQ(engine::Preferences::shared().getString("codeRoom"), "");
    EXPECT_EQ(label(), "Codigo de sala: 4321");
}

// Ana and Leo fill both places, making the player a third. A full room gives the same message as
// an unknown code, so the log does not tell the two apart.
TEST_F(RoomCodeTest, AFullRoomRefusesTheJoin) {
    auto& ana = rooms.peer("Ana");
    ana.createRoom("77", {true, true, 2});
    rooms.pump(ana);
    auto& leo = rooms.peer("Leo");
    leo.joinRoom("77");
    rooms.pump(leo);
    connected();
    join("77");
    EXPECT_FALSE(service().inRoom());
    EXPECT_TRUE(log().contains(LogLevel::Info, "Codigo de sala incorrecto o no encontrada"));
    EXPECT_TRUE(panel().pnl_joinPanel->activeSelf());
}

TEST_F(RoomCodeTest, TheJoinerSeesTheCreatorsCharacterAsNotItsOwn) {
    auto& ana = rooms.peer("Ana");
    ana.createRoom("4321", {true, true, 2});
    rooms.pump(ana);
    // Requested before the player connects, so the later joiner has to receive a character that
    // already exists.
    ASSERT_TRUE(ana.requestSpawn(content::kPlantillaJugadorMP, {3, 1, 0}, {0, 0, 0, 1}));
    rooms.pump(ana);
    engine::Preferences::shared().setString("NamePlayer", "Leo");
    connected();
    join("4321");
    // Two views are expected: Ana's existing character and the one spawned for the player on
    // entering the game scene.
    ASSERT_TRUE(stepUntil([&] { return eng().findAll<engine::RoomView>().size() == 2; }, 20));
    engine::RoomView* suyo = nullptr;
    engine::RoomView* mio = nullptr;
    // The condition picks which pointer is assigned: owner 1 is Ana, anyone else is the local
    // player.
    for (auto* v : eng().findAll<engine::RoomView>()) (v->owner() == 1 ? suyo : mio) = v;
    ASSERT_TRUE(suyo && mio);
    EXPECT_FALSE(suyo->isMine());
    EXPECT_TRUE(mio->isMine());
    EXPECT_EQ(suyo->transform().position(), glm::vec3(3, 1, 0));

    // The creator's copy here does nothing, whatever the keys say.
    const glm::vec3 before = suyo->transform().position();
    engine::Input::device().pressKey(engine::KeyCode::W);
    stepFrames(30);
    engine::Input::device().releaseKey(engine::KeyCode::W);
    EXPECT_EQ(suyo->transform().position(), before);

    // Ana runs outside the engine, so she learns of the new player and nickname only when pumped.
    rooms.pump(ana);
    ASSERT_EQ(ana.players().size(), 2u);
    EXPECT_EQ(ana.players()[1].nickname, "Leo") << "the nickname comes from NamePlayer";
    EXPECT_EQ(ana.players()[1].actor, 2);
}

TEST_F(RoomCodeTest, WithoutNamePlayerTheNicknameIsEmpty) {
    auto& ana = rooms.peer("Ana");
    ana.createRoom("1", {});
    rooms.pump(ana);
    connected();
    // Set after connecting and before joining, so the final check shows that joining overwrites an
    // existing nickname even when no name is stored.
    service().setNickname("antes");
    join("1");
    EXPECT_EQ(service().nickname(), "");
}

// Loads the game scene directly, without the panel or a connection. The label keeps its prefix
// with no code after it.
TEST_F(RoomCodeTest, TheManagerOutsideARoomWarnsAndSpawnsNothing) {
    eng().loadSceneNow(content::kEscenaJuegoDeSala);
    stepFrames(2);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "not in a room"));
    EXPECT_TRUE(eng().findAll<engine::RoomView>().empty());
    EXPECT_EQ(label(), "Codigo de sala: ");
}

}  // namespace
}  // namespace netplay_test
