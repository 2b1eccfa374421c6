/*
 * Checks small tools for moving about and testing a level: a free camera, a team menu with its
 * model switch, a cube that opens that menu, a collider listing and a kill zone. The tests build
 * small scenes, step frames so that start-up code runs, then feed input or move bodies and compare
 * positions, flags and log lines. The team pieces form a chain: the cube opens the menu, the menu
 * passes the chosen team to the switcher, and the switcher shows a model and hands its animator to
 * the movement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/Scr_PlayerMovement.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/event_system.h"
#include "frontend/FreeFlyCamera.h"
#include "frontend/Scr_CuboInteraccion.h"
#include "frontend/Scr_DetectorCollidrs.h"
#include "frontend/Scr_KillZone.h"
#include "frontend/Scr_MenuEquipos.h"
#include "frontend/Scr_PlayerSwitcher.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;
using engine::KeyCode;

class FreeFlyTest : public testing_support::EngineTest {
protected:
    FreeFlyCamera& camera(const glm::vec3& euler = {0, 0, 0}) {
        auto& o = engine::GameObject::create("FlyCam");
        // The rotation is in place before the first frame, because the camera takes its starting
        // pitch and yaw from it.
        o.transform().setEulerAngles(euler);
        auto& c = o.addComponent<FreeFlyCamera>();
        stepFrames(1);
        return c;
    }
};

TEST_F(FreeFlyTest, KeysMoveAlongTheViewWithoutNormalisingTheDirection) {
    struct Case {
        std::vector<KeyCode> keys;
        glm::vec3 perSecond;
    };
    // 20 units per second is the plain speed and Shift makes it 60. Keys add up per axis, so Shift
    // with W and D moves 60 on x and 60 on z, about 85 in all, and W with S cancels to 0.
    const float s = 20;
    const Case cases[] = {
        {{KeyCode::W}, {0, 0, s}},
        {{KeyCode::DownArrow}, {0, 0, -s}},
        {{KeyCode::A}, {-s, 0, 0}},
        {{KeyCode::RightArrow}, {s, 0, 0}},
        {{KeyCode::E}, {0, s, 0}},
        {{KeyCode::Z}, {0, -s, 0}},
        {{KeyCode::LeftShift, KeyCode::W, KeyCode::D}, {60, 0, 60}},  // 60 x sqrt 2 along the diagonal
        {{KeyCode::W, KeyCode::S}, {0, 0, 0}},
    };
    FreeFlyCamera& c = camera();
    for (const Case& k : cases) {
        SCOPED_TRACE(engine::keyCodeName(k.keys.back()));
        const glm::vec3 from = c.transform().position();
        for (KeyCode key : k.keys) engine::Input::device().pressKey(key);
        // 60 frames make one second, so the distance moved equals the speed in the table.
        stepFrames(60);
        const glm::vec3 moved = c.transform().position() - from;
        for (KeyCode key : k.keys) engine::Input::device().releaseKey(key);
        // The extra frame lets the releases be read; otherwise these keys could still count in the
        // next case.
        stepFrames(1);
        EXPECT_NEAR(moved.x, k.perSecond.x, 0.01f);
        EXPECT_NEAR(moved.y, k.perSecond.y, 0.01f);
        EXPECT_NEAR(moved.z, k.perSecond.z, 0.01f);
    }
    // The wheel pushes along the view: 0.01 x scrollSpeed x moveSpeed per step.
    const glm::vec3 from = c.transform().position();
    // Ten notches give 10 x 0.01 x 5 x 20 = 10 units per second, and one frame of 1/60 s turns
    // that into about 0.167.
    engine::Input::device().scroll({0, 10});
    stepFrames(1);
    EXPECT_NEAR(c.transform().position().z - from.z, 10 * 0.01f * 5 * 20 / 60.0f, 1e-3f);
}

TEST_F(FreeFlyTest, TheRightButtonLooksWithTheMouseAndThePitchStopsAt89) {
    // If -10 were kept as its equal 350, the limit of 89 would swing the view to the ground at the
    // first look.
    FreeFlyCamera& c = camera({-10, 30, 0});
    EXPECT_NEAR(c._pitch, -10, 1e-3f);  // a camera tilted up starts tilted up
    EXPECT_NEAR(c._yaw, 30, 1e-3f);
    auto& d = engine::Input::device();
    d.addMouseMotion({50, 0});
    stepFrames(1);
    EXPECT_NEAR(c._yaw, 30, 1e-3f);  // not looking yet

    // The press gets a frame without motion, so looking has begun and the cursor is locked before
    // any movement is counted.
    d.pressMouseButton(1);
    stepFrames(1);
    EXPECT_TRUE(c._looking);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::visible());
    // At 0.2 degrees per pixel, 50 px turn the yaw from 30 to 40 and 25 px take the pitch from -10
    // to -15; a positive vertical motion looks up.
    d.addMouseMotion({50, 25});
    stepFrames(1);
    EXPECT_NEAR(c._yaw, 30 + 50 * 0.2f, 1e-3f);
    EXPECT_NEAR(c._pitch, -10 - 25 * 0.2f, 1e-3f);
    // This asks for 20000 degrees downwards and is cut to 89. Staying short of 90 keeps yaw and
    // roll distinct, so the angles read back below are still 40 and 0.
    d.addMouseMotion({0, -100000});
    stepFrames(1);
    EXPECT_FLOAT_EQ(c._pitch, 89);
    const glm::vec3 e = c.transform().eulerAngles();
    EXPECT_NEAR(e.x, 89, 1e-2f);
    EXPECT_NEAR(e.y, 40, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-2f);

    d.releaseMouseButton(1);
    stepFrames(1);
    EXPECT_FALSE(c._looking);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::visible());
}

TEST_F(FreeFlyTest, WithoutAKeyboardOrMouseItStaysPut) {
    FreeFlyCamera& c = camera();
    // The key and button are pressed on devices marked absent, so staying still shows that the
    // camera heeds their presence and not just the button states.
    engine::Input::device().setKeyboardPresent(false);
    engine::Input::device().setMousePresent(false);
    engine::Input::device().pressKey(KeyCode::W);
    engine::Input::device().pressMouseButton(1);
    stepFrames(10);
    EXPECT_EQ(c.transform().position(), glm::vec3(0.0f));
    EXPECT_FALSE(c._looking);
}

// The plant and zombie models are children of one player, each with its own animator, and the
// switcher sits beside the movement on the parent. The menu is given only the switcher, the panel
// and its first button; the event system is there to hold the selection.
class TeamSwitchTest : public testing_support::EngineTest {
protected:
    TeamSwitchTest() {
        auto& player = engine::GameObject::create("Player");
        movement = &player.addComponent<Scr_PlayerMovement>();
        plant = &engine::GameObject::create("Vornip");
        plant->transform().setParent(&player.transform(), false);
        plantAnimator = &plant->addComponent<engine::Animator>();
        zombie = &engine::GameObject::create("Zombie");
        zombie->transform().setParent(&player.transform(), false);
        zombieAnimator = &zombie->addComponent<engine::Animator>();
        auto& s = player.addComponent<Scr_PlayerSwitcher>();
        s.modeloVornip = plant;
        s.modeloZombie = zombie;
        switcher = &s;

        engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>();
        panel = &rectangle("TeamPanel", {600, 400}).gameObject();
        first = &labelledButton("Plants", panel);
        auto& m = engine::GameObject::create("TeamMenu").addComponent<Scr_MenuEquipos>();
        m.panelUI = panel;
        m.botonInicial = first;
        m.playerSwitcher = switcher;
        menu = &m;
        stepFrames(1);
    }

    Scr_PlayerMovement* movement = nullptr;
    engine::GameObject *plant = nullptr, *zombie = nullptr, *panel = nullptr;
    engine::Animator *plantAnimator = nullptr, *zombieAnimator = nullptr;
    Scr_PlayerSwitcher* switcher = nullptr;
    engine::Button* first = nullptr;
    Scr_MenuEquipos* menu = nullptr;
};

TEST_F(TeamSwitchTest, TheMenuPausesTheGameAndTheChosenTeamShowsItsModel) {
    EXPECT_FALSE(panel->activeSelf());
    // The fixture does not assign controller; the switcher has found the movement on its own
    // object by the end of the first frame.
    EXPECT_EQ(switcher->controller, movement);
    struct Case {
        int team;
        bool plantShown, zombieShown;
        engine::Animator* animator;
    };
    // Team 1 goes first and 0 second, so the second round has to swap the visible model back.
    // Opening stops game time and frees the cursor; choosing a team closes the panel and undoes
    // both.
    for (const Case& c : {Case{1, false, true, zombieAnimator}, Case{0, true, false, plantAnimator}}) {
        SCOPED_TRACE(c.team);
        menu->AbrirMenu();
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
        EXPECT_TRUE(engine::Cursor::visible());
        EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), &first->gameObject());

        menu->SeleccionarEquipo(c.team);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
        EXPECT_FALSE(engine::Cursor::visible());
        EXPECT_EQ(plant->activeSelf(), c.plantShown);
        EXPECT_EQ(zombie->activeSelf(), c.zombieShown);
        EXPECT_EQ(movement->animator, c.animator);
    }
    // An index of no team hides both models and keeps the zombie's animator, as any non-zero does.
    switcher->CambiarPersonaje(2);
    EXPECT_FALSE(plant->activeSelf());
    EXPECT_FALSE(zombie->activeSelf());
    EXPECT_EQ(movement->animator, zombieAnimator);
}

TEST_F(TeamSwitchTest, MissingReferencesAreSkipped) {
    // This menu has no panel, button or switcher, yet opening still stops time and choosing still
    // restarts it; otherwise a missing reference could leave the game paused.
    auto& bare = engine::GameObject::create("BareMenu").addComponent<Scr_MenuEquipos>();
    stepFrames(1);
    bare.AbrirMenu();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
    // Without a first button the selection is left as it was, not cleared.
    engine::EventSystem::current()->setSelectedGameObject(&first->gameObject());
    bare.AbrirMenu();
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), &first->gameObject());
    bare.SeleccionarEquipo(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    auto& lone = engine::GameObject::create("Lone").addComponent<Scr_PlayerSwitcher>();
    lone.CambiarPersonaje(1);  // no models, no movement
    EXPECT_FALSE(lone.controller);
}

TEST_F(TeamSwitchTest, TheCubeSaysPresionaEOnceEachTimeThePlayerComesNearAndOpensTheMenu) {
    auto& cube = engine::GameObject::create("Cube");
    cube.addComponent<Scr_CuboInteraccion>().menuEquipos = menu;
    auto& body = engine::GameObject::create("Body");
    body.layer = engine::LayerMask::kPlayer;
    body.transform().setPosition({2, 0, 0});
    body.addComponent<engine::SphereCollider>();
    // The NPC stands at the cube from start to end. If it counted, the cube would not be found
    // empty when the body leaves, and the second prompt would not come.
    auto& npc = engine::GameObject::create("NotPlayer");  // other layers do not count
    npc.layer = engine::LayerMask::kNpc;
    npc.addComponent<engine::SphereCollider>();

    stepFrames(3);
    EXPECT_EQ(log().count("Presiona E"), 1);
    engine::Input::device().pressKey(KeyCode::E);
    stepFrames(1);
    EXPECT_TRUE(panel->activeSelf());
    menu->CerrarMenu();

    // Ten units away is out of range, and a frame is spent there so that the cube notices the
    // leaving before the body returns.
    body.transform().setPosition({10, 0, 0});
    stepFrames(1);
    body.transform().setPosition({1, 0, 0});
    stepFrames(2);
    EXPECT_EQ(log().count("Presiona E"), 2);
}

class ColliderListingTest : public testing_support::EngineTest {};

TEST_F(ColliderListingTest, ListsEveryColliderBelowWithItsIndexAndPath) {
    auto& root = engine::GameObject::create("Nivel");
    auto child = [](const char* name, engine::GameObject& parent, bool collider) -> engine::GameObject& {
        auto& o = engine::GameObject::create(name);
        o.transform().setParent(&parent.transform(), false);
        if (collider) o.addComponent<engine::BoxCollider>();
        return o;
    };
    root.addComponent<engine::BoxCollider>();  // the listing object itself is not listed
    auto& muro = child("Muro", root, true);
    auto& puerta = child("Puerta", muro, false);
    child("Marco", puerta, true);
    auto& deco = child("Deco", root, false);
    child("Farol", deco, false);
    // Farol has no collider but still takes index 0 under Deco, so Banco is listed as 1. The
    // expected order finishes one branch before the next, and paths start below Nivel.
    child("Banco", deco, true);
    root.addComponent<Scr_DetectorCollidrs>();
    // Clearing here leaves only the lines of the listing, which runs in the next frame, so the
    // whole log can be compared.
    log().clear();
    stepFrames(1);

    std::vector<std::string> lines;
    for (const auto& e : log().entries()) lines.push_back(e.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "=== Iniciando búsqueda de Colliders en: Nivel ===",
                  "[COLLIDER DETECTADO] -> Objeto: \"Muro\" | Número de hijo: 0 | Ruta: Muro",
                  "[COLLIDER DETECTADO] -> Objeto: \"Marco\" | Número de hijo: 0 | Ruta: Muro/Puerta/Marco",
                  "[COLLIDER DETECTADO] -> Objeto: \"Banco\" | Número de hijo: 1 | Ruta: Deco/Banco",
                  "=== Búsqueda de Colliders finalizada ===",
              }));
}

class KillZoneTest : public testing_support::EngineTest {
protected:
    // The body is kinematic so that gravity does not pull it from where a test puts it; here the
    // tag alone sets a player apart from a crate.
    engine::GameObject& body(const char* name, const glm::vec3& at, bool tagged) {
        auto& o = engine::GameObject::create(name);
        if (tagged) o.tag = "Player";
        o.transform().setPosition(at);
        o.addComponent<engine::SphereCollider>();
        o.addComponent<engine::RigidBody>().isKinematic = true;
        return o;
    }
    Scr_KillZone& killZone() {
        auto& z = engine::GameObject::create("KillZone");
        z.transform().setPosition({0, -50, 0});
        z.transform().setLocalScale({20, 2, 20});
        z.addComponent<engine::BoxCollider>().isTrigger = true;
        return z.addComponent<Scr_KillZone>();
    }
};

TEST_F(KillZoneTest, APlayerFallingInIsPutBackWhereTheSceneStartedIt) {
    engine::GameObject& player = body("Player", {3, 1, 4}, true);
    player.addComponent<Scr_PlayerMovement>();
    engine::GameObject& crate = body("Crate", {5, 5, 5}, false);
    Scr_KillZone& zone = killZone();
    // In this frame the zone records the player's start, (3, 1, 4); moving the player before it
    // would make the fall itself the place of return.
    stepFrames(1);
    EXPECT_EQ(zone.initialPlayerPosition, glm::vec3(3, 1, 4));

    player.transform().setPosition({1, -50, 1});
    crate.transform().setPosition({-1, -50, -1});
    stepFrames(3);  // a fixed step falls within these
    EXPECT_EQ(player.transform().position(), glm::vec3(3, 1, 4));
    EXPECT_EQ(crate.transform().position(), glm::vec3(-1, -50, -1));  // only the player is sent back
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Objeto dentro de kill zone: Player"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Objeto dentro de kill zone: Crate"));
}

TEST_F(KillZoneTest, WithoutAPlayerAtTheStartItWarnsAndSendsNobodyBack) {
    killZone();
    stepFrames(1);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1);
    // The player appears only after the zone has looked for one, so there is no recorded start:
    // the entry is logged but the body stays at (1, -50, 1).
    engine::GameObject& late = body("Player", {1, -50, 1}, true);
    stepFrames(3);
    EXPECT_EQ(late.transform().position(), glm::vec3(1, -50, 1));
    EXPECT_TRUE(log().contains("Objeto dentro de kill zone: Player"));
}

}  // namespace
