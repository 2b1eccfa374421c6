// The room service inside an engine, against an in-process server: the connection flow and its
// callbacks, spawns by registered template with their owners, and dispatch held back while a scene loads.
#include "engine/net/room_service.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_view.h"
#include "support/engine_fixture.h"
#include "support/room_server_fixture.h"

namespace engine {
namespace {

// Notes each callback it hears.
class Oyente : public RoomCallbacks {
public:
    HUERTO_COMPONENT(Oyente)
    std::vector<std::string>* notes = nullptr;
    // The handlers use notes unchecked, so it has to be set before the first callback can arrive;
    // oyente() does so right after adding the component.
    void onConnectedToMaster() override { notes->push_back("master"); }
    // The room name is read inside the callback, so the note "joined 3333" also shows that the
    // service already knows its room when it calls its listeners.
    void onJoinedRoom() override { notes->push_back("joined " + service().currentRoomName()); }
    void onCreateRoomFailed(room::Refusal r, const std::string& n) override {
        notes->push_back("create failed " + n + " " + room::refusalName(r));
    }
    void onJoinRoomFailed(room::Refusal r, const std::string& n) override {
        notes->push_back("join failed " + n + " " + room::refusalName(r));
    }
};

class RoomServiceTest : public testing_support::EngineTest {
protected:
    // "Jugador" is registered here and "Dragon" is not, which the spawn test counts on. The scene
    // "Sala" builds just a floor object, so a RoomView found after loading it must have come from
    // a spawn.
    RoomServiceTest() {
        GameObject& t = GameObject::createTemplate("Jugador");
        t.addComponent<RoomView>();
        service().registerTemplate("Jugador", t);
        eng().registerScene("Sala", [] { GameObject::create("Suelo"); });
    }
    RoomService& service() { return eng().service<RoomService>(); }
    // Marked to survive scene loads, so callbacks are still noted after "Sala" replaces the scene.
    Oyente& oyente() {
        GameObject& o = GameObject::create("Oyente");
        dontDestroyOnLoad(o);
        Oyente& c = o.addComponent<Oyente>();
        c.notes = &notes;
        return c;
    }
    room::RoomClient& peer(const std::string& nickname) { return rooms.peer(nickname); }
    void pump(room::RoomClient& c) { rooms.pump(c); }
    void connect() {
        ASSERT_TRUE(service().setGameVersion("1.0"));
        ASSERT_TRUE(service().connectUsingSettings());
        ASSERT_TRUE(stepUntil([&] { return service().isConnected(); }, 10));
    }

    testing_support::InProcessRoomServer rooms{eng()};
    std::vector<std::string> notes;
};

TEST_F(RoomServiceTest, ConnectCreateAndFailuresReachTheCallbacks) {
    oyente();
    ASSERT_TRUE(service().setGameVersion("1.0"));
    ASSERT_TRUE(service().connectUsingSettings());
    EXPECT_FALSE(service().setGameVersion("2.0")) << "the version travels with the greeting";
    ASSERT_TRUE(stepUntil([&] { return service().isConnected(); }, 10));

    room::RoomClient& ana = peer("Ana");
    // The third option is the player limit: at 1, Ana fills the room by herself, so the later join
    // of 1111 is refused as full and not as missing.
    ASSERT_TRUE(ana.createRoom("1111", {true, true, 1}));
    pump(ana);

    // A true result means that the request went out, not that it succeeded. The refusal arrives as
    // a callback during the frames stepped below.
    ASSERT_TRUE(service().createRoom("1111", {true, true, 2}));
    // The create is still pending, so this returns false at once and leaves no note; the single
    // "2222 not found" below comes from the second try.
    EXPECT_FALSE(service().joinRoom("2222")) << "one request at a time";
    stepFrames(2);
    ASSERT_TRUE(service().joinRoom("2222"));
    stepFrames(2);
    ASSERT_TRUE(service().joinRoom("1111"));
    stepFrames(2);
    ASSERT_TRUE(service().createRoom("3333", {true, true, 2}));
    stepFrames(2);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"master", "create failed 1111 exists", "join failed 2222 not found",
                                        "join failed 1111 full", "joined 3333"}));
    EXPECT_EQ(service().localActor(), 1);
    EXPECT_EQ(service().currentRoomOptions().maxPlayers, 2);
    EXPECT_TRUE(log().contains(LogLevel::Info, "joined room '3333' as actor 1"));
}

TEST_F(RoomServiceTest, TheCreatorsCharacterReachesALateJoinerInTheSceneTheJoinLoads) {
    // Ana creates the room and spawns before the service connects, so the join has to deliver a
    // character that already exists.
    room::RoomClient& ana = peer("Ana");
    ana.createRoom("4321", {true, true, 2});
    pump(ana);
    ASSERT_TRUE(ana.requestSpawn("Jugador", {1, 0, 2}, {0, 0, 0, 1}));
    pump(ana);

    connect();
    service().setNickname("Leo");
    // As a menu does: the join callback loads the game scene.
    Subscription s = service().onJoinedRoom.add([] { Engine::get().loadScene("Sala"); });
    GameObject::create("Menu");
    ASSERT_TRUE(service().joinRoom("4321"));
    // One frame is enough to join and ask for the scene, but the spawn must wait: an object
    // created now would belong to the scene about to be replaced.
    stepFrames(1);
    EXPECT_TRUE(service().inRoom());
    EXPECT_EQ(eng().findFirst<RoomView>(), nullptr) << "held back while the scene loads";
    stepFrames(1);
    EXPECT_EQ(eng().activeSceneName(), "Sala");
    RoomView* view = eng().findFirst<RoomView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isMine());
    // Actor numbers follow the order of entry: Ana, who made the room, is 1, and the service,
    // joining second, is 2.
    EXPECT_EQ(view->owner(), 1);
    EXPECT_EQ(view->transform().position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(service().localActor(), 2);
    ASSERT_EQ(service().players().size(), 2u);
    EXPECT_EQ(service().players()[0].nickname, "Ana");

    pump(ana);
    ASSERT_EQ(ana.players().size(), 2u);
    EXPECT_EQ(ana.players()[1].nickname, "Leo");

    ana.disconnect();
    stepFrames(2);
    EXPECT_EQ(eng().findFirst<RoomView>(), nullptr) << "gone with its owner";
    service().onJoinedRoom.remove(s);
}

TEST_F(RoomServiceTest, OnlyRegisteredTemplatesSpawnAndOwnSpawnsAreMine) {
    connect();
    EXPECT_FALSE(service().instantiate("Jugador", {}, glm::quat(1, 0, 0, 0))) << "outside a room";
    service().createRoom("5", {});
    stepFrames(2);
    EXPECT_FALSE(service().instantiate("Dragon", {}, glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "'Dragon' is not registered"));
    ASSERT_TRUE(service().instantiate("Jugador", {0, 1, 0}, glm::quat(1, 0, 0, 0)));
    stepFrames(2);
    RoomView* mine = eng().findFirst<RoomView>();
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isMine());
    EXPECT_EQ(service().viewObject(mine->viewId()), &mine->gameObject());

    // Another player's spawn of a template this machine lacks is skipped, not guessed.
    room::RoomClient& leo = peer("Leo");
    leo.joinRoom("5");
    pump(leo);
    leo.requestSpawn("Dragon", {0, 0, 0}, {0, 0, 0, 1});
    stepFrames(2);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "template 'Dragon' is not registered; view"));
    // The one view left is the service's own, so Leo's spawn made no object.
    EXPECT_EQ(eng().findAll<RoomView>().size(), 1u);
}

TEST_F(RoomServiceTest, TheConnectionOutlivesSceneLoads) {
    oyente();
    connect();
    service().createRoom("7", {});
    stepFrames(2);
    eng().loadSceneNow("Sala");
    stepFrames(30);
    EXPECT_TRUE(service().inRoom());
    EXPECT_EQ(service().currentRoomName(), "7");
    // The last note is still the join, so the scene load caused no new connection or refusal. This
    // relies on the listener outliving the load.
    EXPECT_EQ(notes.back(), "joined 7");
}

}  // namespace
}  // namespace engine
