#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "net_player_fixture.h"

using namespace net_player;
using engine::LogLevel;
using engine::net::Bytes;
using engine::net::ByteWriter;

namespace {

using Weapon = Scr_WeaponControllerMultiplayer;

// Roles: the owner moves, aims and reads input; an observer's copy switches its movement and its own
// camera off and reads nothing; the server's copy reads nothing either; a host is all of them at once.
TEST_F(NetPlayerTest, OnlyTheOwnersCopyReadsInputMovesAndPlacesTheCamera) {
    preparar(false, 2);
    const NetId id = aparecer(idDe(0), {2, 1, 5});
    peers->step(3);
    peers->client(0).in([&] {
        EXPECT_TRUE(de<Scr_PlayerMovementMultiplayer>(id)->enabled());
        EXPECT_TRUE(de<Scr_WeaponController>(id)->enabled());
        EXPECT_TRUE(GameObject::find("CamaraPropia")->activeSelf());
        // The scene camera sits behind the owner's character, wherever that is.
        EXPECT_GT(glm::length(engine::Camera::main()->transform().position()), 1.0f);
    });
    peers->client(1).in([&] {
        EXPECT_FALSE(de<Scr_PlayerMovementMultiplayer>(id)->enabled());
        EXPECT_FALSE(de<Scr_WeaponController>(id)->enabled());
        EXPECT_FALSE(de<Scr_PlayerMovementMultiplayer>(id)
                         ->getComponentInChildren<engine::Camera>(true)
                         ->gameObject()
                         .activeSelf());
        EXPECT_EQ(engine::Camera::main()->transform().position(), glm::vec3(0.0f));
        // The stats on an observer's copy cannot switch its movement back on.
        de<Scr_PlayerMovementMultiplayer>(id)->PermitirMovimiento(true);
        EXPECT_FALSE(de<Scr_PlayerMovementMultiplayer>(id)->enabled());
        disparar(true);
    });
    peers->server().in([&] { EXPECT_FALSE(de<Scr_WeaponController>(id)->enabled()); });
    const auto antes = peers->server().in([] { return llamadasRecibidas(); });
    peers->step(30);
    EXPECT_EQ(peers->server().in([] { return llamadasRecibidas(); }), antes);

    preparar(true, 0);
    const NetId propio = aparecer(engine::net::kHostConnection);
    peers->step(2);
    peers->server().in([&] {
        EXPECT_TRUE(de<Weapon>(propio)->isServer() && de<Weapon>(propio)->isOwner());
        EXPECT_TRUE(de<Scr_PlayerMovementMultiplayer>(propio)->enabled());
        EXPECT_TRUE(de<Scr_WeaponController>(propio)->enabled());
    });
}

// The player stats push the character's values into the networked movement through the same interface
// as into the single-player one.
TEST_F(NetPlayerTest, TheStatsDriveTheNetworkedMovementThroughTheMovementInterface) {
    preparar(true, 0);
    const NetId id = aparecer(engine::net::kHostConnection);
    peers->step(2);
    peers->server().in([&] {
        const auto& m = *de<Scr_PlayerMovementMultiplayer>(id);
        EXPECT_EQ(m.speed, 4.0f);
        EXPECT_EQ(m.jumpHeight, 1.0f);
        EXPECT_NE(m.playerStatsData, nullptr);
    });
}

// Holding fire on an automatic profile of 0.25 s sends one request per 0.25 s: 64 frames at 60 Hz hold
// the trigger through frames 1, 16, 31, 46 and 61, five requests, not one per frame. The server takes them
// all, and a burst of forged requests in one frame gets one bullet: the server keeps the rate too.
TEST_F(NetPlayerTest, RequestsFollowTheFireRateAtTheOwnerAndAtTheServer) {
    preparar(false, 1);
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    peers->client(0).in([] { disparar(true); });
    peers->step(64);
    peers->client(0).in([] {
        EXPECT_EQ(NetSession::get().stats().sentByType[std::size_t(engine::net::MessageType::Call)], 5u);
        disparar(false);
    });
    peers->step(2);
    peers->server().in([&] { EXPECT_EQ(llamadasRecibidas(), 5u); });
    const int antes = peers->server().in([] { return contar("BalaRed"); });
    peers->step(30);
    peers->client(0).in([&] {
        Weapon& w = *de<Weapon>(id);
        const glm::vec3 boca = w.arma->objetoSpawn->position();
        for (int i = 0; i < 4; ++i) w.SolicitarDisparo(0, boca, {0, 0, 1});
    });
    peers->step(2);
    peers->server().in([&] { EXPECT_EQ(contar("BalaRed"), antes + 1); });
}

// A trigger of a semi-automatic or a burst profile, held as long as the automatic one above, sends one
// request: the networked weapon has no burst.
TEST_F(NetPlayerTest, ASemiAutomaticOrBurstTriggerSendsOneRequest) {
    for (const FireMode modo : {FireMode::SemiAutomatico, FireMode::Rafaga}) {
        Opciones o;
        o.modo = modo;
        preparar(false, 1, o);
        aparecer(idDe(0));
        peers->step(2);
        peers->client(0).in([] { disparar(true); });
        peers->step(64);
        peers->client(0).in([] { disparar(false); });
        peers->step(2);
        peers->server().in([&] {
            EXPECT_EQ(llamadasRecibidas(), 1u) << int(modo);
            EXPECT_EQ(contar("BalaRed"), 1) << int(modo);
        });
    }
}

Bytes carga(glm::vec3 origen, glm::vec3 direccion) {
    ByteWriter w;
    w.vec3(origen);
    w.vec3(direccion);
    return w.data();
}

// What the server takes from a request: exactly 24 bytes of finite values, a direction it can normalise,
// an origin near its own copy of the muzzle, from the owning connection only.
TEST_F(NetPlayerTest, TheServerTakesOnlyWellFormedRequestsFromTheOwner) {
    preparar(false, 2);
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    const glm::vec3 boca = peers->server().in([&] { return de<Weapon>(id)->arma->objetoSpawn->position(); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Bytes justo = carga(boca, {0, 0, 1});
    Bytes largo = justo;
    largo.push_back(0);
    struct Caso {
        const char* nombre;
        Bytes payload;
        bool acepta;
    };
    const std::vector<Caso> casos = {
        {"23 bytes", Bytes(justo.begin(), justo.end() - 1), false},
        {"25 bytes", largo, false},
        {"nan origin", carga({nan, 0, 0}, {0, 0, 1}), false},
        {"infinite direction", carga(boca, {0, std::numeric_limits<float>::infinity(), 1}), false},
        {"zero direction", carga(boca, {0, 0, 1e-6f}), false},
        {"origin far from the muzzle", carga(boca + glm::vec3(10, 0, 0), {0, 0, 1}), false},
        {"long direction, normalised", carga(boca, {0, 0, 5}), true},
    };
    for (const Caso& c : casos) {
        const int antes = peers->server().in([] { return contar("BalaRed"); });
        peers->client(0).in(
            [&] { EXPECT_TRUE(de<Weapon>(id)->callServer(Weapon::kServerRequestShoot, c.payload)); });
        peers->step(2);
        peers->server().in([&] {
            EXPECT_EQ(contar("BalaRed"), antes + (c.acepta ? 1 : 0)) << c.nombre;
            if (c.acepta)
                for (auto* b : engine::findAll<Scr_Bullet>())
                    EXPECT_NEAR(glm::length(b->getComponent<engine::RigidBody>()->velocity), 20.0f, 1e-3f);
        });
        peers->step(20);  // past the fire rate
    }

    // Another client's copy does not send; its connection, forging the call, is refused.
    peers->client(1).in([&] {
        EXPECT_FALSE(de<Weapon>(id)->callServer(Weapon::kServerRequestShoot, carga(boca, {0, 0, 1})));
    });
    EXPECT_TRUE(log().contains(LogLevel::Warning, "does not own the object"));
    const auto indice = peers->server().in([&] {
        const auto& bs = de<Weapon>(id)->netObject()->netComponents();
        for (std::size_t i = 0; i < bs.size(); ++i)
            if (bs[i].get() == de<Weapon>(id)) return static_cast<std::uint8_t>(i);
        return std::uint8_t{255};
    });
    auto falso = peers->hub()->connect();
    peers->step(1);
    Bytes paquete;
    encode(engine::net::CallMessage{id, indice, Weapon::kServerRequestShoot, carga(boca, {0, 0, 1})},
           paquete);
    const int antes = peers->server().in([] { return contar("BalaRed"); });
    falso->send(1, engine::net::Channel::Reliable, paquete);
    peers->step(2);
    peers->server().in([&] {
        EXPECT_EQ(contar("BalaRed"), antes);
        EXPECT_EQ(NetSession::get().stats().refused, 1u);
    });
}

// The server's magazine decides: at 0 its requests are dropped and no effect plays anywhere; it refills
// after reloadTime, as the owner's own reload does, so a player who is not the host never runs dry.
TEST_F(NetPlayerTest, TheServersMagazineEmptiesRefillsAndMirrorsTheOwnersReload) {
    Opciones o;
    o.magSize = 3;
    o.reloadTime = 1.0f;
    preparar(false, 2, o);
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    peers->client(0).in([] { disparar(true); });
    peers->step(40);  // three requests
    peers->client(0).in([] { disparar(false); });
    peers->step(2);
    peers->server().in([&] {
        EXPECT_EQ(de<Scr_WeaponController>(id)->currentMagArr[0], 0);
        EXPECT_EQ(contar("BalaRed"), 3);
    });
    peers->client(0).in([&] { EXPECT_EQ(de<Scr_WeaponController>(id)->currentMagArr[0], 0); });
    const int flashes = peers->client(1).in([] { return destellos(); });
    pedirDisparo(id);
    peers->step(3);
    peers->server().in([&] { EXPECT_EQ(contar("BalaRed"), 3); });
    peers->client(1).in([&] { EXPECT_EQ(destellos(), flashes); });

    // Holding on: the owner reloads on its next trigger, the server has refilled by then.
    peers->client(0).in([] { disparar(true); });
    peers->stepSeconds(2.0);
    // Accepted shots: the server sends one effects call to each of the two clients per bullet.
    peers->server().in([&] {
        EXPECT_GT(llamadasRecibidas(), 4u);
        EXPECT_GT(NetSession::get().stats().sentByType[std::size_t(engine::net::MessageType::Call)] / 2, 3u);
    });
    peers->client(0).in([&] { EXPECT_FALSE(de<Scr_WeaponController>(id)->PerfilPrincipalSinMunicion()); });
}

// On a host the server step spends the one shared magazine: the owner's next trigger starts the reload
// instead of a request.
TEST_F(NetPlayerTest, OnAHostTheServerStepEmptiesTheSharedMagazine) {
    Opciones o;
    o.magSize = 2;
    preparar(true, 0, o);
    const NetId id = aparecer(engine::net::kHostConnection);
    peers->step(2);
    peers->server().in([] { disparar(true); });
    peers->step(35);
    peers->server().in([&] {
        // Two requests, each with its effects call, all through the host's own queue.
        EXPECT_EQ(NetSession::get().stats().sentByType[std::size_t(engine::net::MessageType::Call)], 4u);
        EXPECT_EQ(de<Scr_WeaponController>(id)->currentMagArr[0], 0);
        EXPECT_TRUE(de<Scr_WeaponController>(id)->isReloadingPerfil[0]);
    });
}

// The shot effects come from the server's observer call: every client plays them, the owner and the
// host's own client included, and the owner shows nothing before the server accepted.
TEST_F(NetPlayerTest, ShotEffectsPlayOnEveryObserver) {
    preparar(true, 2);
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    peers->client(0).in([] { disparar(true); });
    peers->step(1);
    peers->client(0).in([] {
        disparar(false);
        EXPECT_EQ(destellos(), 0);
    });
    peers->step(3);
    peers->server().in([] { EXPECT_EQ(destellos(), 1); });
    for (std::size_t c = 0; c < 2; ++c) peers->client(c).in([] { EXPECT_EQ(destellos(), 1); });
    peers->stepSeconds(1.2);
    peers->client(1).in([] { EXPECT_EQ(destellos(), 0); });  // each flash goes after 1 s
    (void)id;
}

// A profile without a bullet template spawns nothing, warns once, and still spends the round and plays
// the flash, as the single-player weapon does.
TEST_F(NetPlayerTest, AProfileWithoutABulletTemplateSpendsTheRoundAndWarnsOnce) {
    Opciones o;
    o.conBala = false;
    preparar(true, 0, o);
    const NetId id = aparecer(engine::net::kHostConnection);
    peers->step(2);
    peers->server().in([] { disparar(true); });
    peers->step(20);
    peers->server().in([&] {
        EXPECT_EQ(contar("BalaRed"), 0);
        EXPECT_EQ(de<Scr_WeaponController>(id)->currentMagArr[0], 30 - 2);
        EXPECT_EQ(destellos(), 2);
    });
    EXPECT_EQ(log().count("its shots spawn nothing"), 1);
}

// Bullets hit on the server: its target loses health and the bullet is despawned everywhere; a client's
// copy flies passively, claims no base damage and leaves its own target alone.
TEST_F(NetPlayerTest, BulletsHitOnTheServerAndFlyPassivelyOnClients) {
    preparar(false, 1);
    ponerDianas();
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    pedirDisparo(id);
    peers->step(3);
    peers->client(0).in([] {
        auto balas = engine::findAll<Scr_Bullet>();
        ASSERT_EQ(balas.size(), 1u);
        EXPECT_TRUE(balas[0]->copiaPasiva);
        EXPECT_FALSE(balas[0]->ReclamarDañoBase());
    });
    peers->stepSeconds(1.0);
    peers->server().in([] {
        EXPECT_EQ(GameObject::find("Diana")->getComponent<Health>()->currentHealth, 90.0f);
        EXPECT_EQ(contar("BalaRed"), 0);
    });
    peers->client(0).in([] {
        EXPECT_EQ(GameObject::find("Diana")->getComponent<Health>()->currentHealth, 100.0f);
        EXPECT_EQ(contar("BalaRed"), 0);
    });
}

// A hit of a bouncing bullet makes a copy on the server that every client sees, and that goes everywhere
// within 4 s.
TEST_F(NetPlayerTest, ABounceCopyIsSpawnedEverywhere) {
    Opciones o;
    o.rebote = true;
    preparar(false, 1, o);
    ponerDianas();
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    pedirDisparo(id);
    ASSERT_TRUE([&] {
        for (int f = 0; f < 120; ++f) {
            peers->step(1);
            if (peers->server().in(
                    [] { return GameObject::find("Diana")->getComponent<Health>()->currentHealth; }) < 100.0f)
                return true;
        }
        return false;
    }());
    peers->step(2);
    peers->server().in([] { EXPECT_EQ(contar("BalaRed"), 1); });
    peers->client(0).in([] { EXPECT_EQ(contar("BalaRed"), 1); });
    peers->stepSeconds(4.1);
    peers->client(0).in([] { EXPECT_EQ(contar("BalaRed"), 0); });
}

// A bounce copy of a networked bullet is spawned everywhere and gone within 4 s even when it never finds
// anything to hit.
TEST_F(NetPlayerTest, ABounceCopyLivesAtMostFourSeconds) {
    preparar(false, 1);
    const NetId bala = peers->server().in([] {
        GameObject& b =
            engine::instantiate(*NetSession::get().spawnable("BalaRed"), {0, 50, 0}, glm::quat(1, 0, 0, 0));
        NetSession::get().spawn(b);
        b.getComponent<Scr_BulletMultiplayer>()->ConfigurarComoRebote(nullptr, nullptr, 5, 10, {}, true);
        return b.getComponent<engine::net::NetObject>()->netId();
    });
    peers->stepSeconds(3.8);
    peers->client(0).in([&] { EXPECT_NE(NetSession::get().object(bala), nullptr); });
    peers->stepSeconds(0.4);
    peers->server().in([&] { EXPECT_EQ(NetSession::get().object(bala), nullptr); });
    peers->client(0).in([&] { EXPECT_EQ(NetSession::get().object(bala), nullptr); });
}

// The owner's walking reaches the server and the other clients; a client that joins late gets the
// character where it is, as an observer.
TEST_F(NetPlayerTest, OthersSeeTheOwnerWalkAndLateJoinersGetTheCharacter) {
    preparar(false, 2);
    const NetId id = aparecer(idDe(0));
    peers->step(2);
    peers->client(0).in([] { engine::Input::device().pressKey(engine::KeyCode::W); });
    peers->step(30);
    peers->client(0).in([] { engine::Input::device().releaseKey(engine::KeyCode::W); });
    peers->step(40);  // the axis eases back to 0 within a third of a second
    const glm::vec3 aqui =
        peers->client(0).in([&] { return de<Scr_PlayerMovementMultiplayer>(id)->transform().position(); });
    EXPECT_GT(aqui.z, 0.5f);
    peers->server().in(
        [&] { EXPECT_EQ(de<Scr_PlayerMovementMultiplayer>(id)->transform().position(), aqui); });
    peers->client(1).in(
        [&] { EXPECT_EQ(de<Scr_PlayerMovementMultiplayer>(id)->transform().position(), aqui); });

    agregarCliente();
    peers->step(3);
    peers->client(2).in([&] {
        ASSERT_NE(de<Scr_PlayerMovementMultiplayer>(id), nullptr);
        EXPECT_EQ(de<Scr_PlayerMovementMultiplayer>(id)->transform().position(), aqui);
        EXPECT_FALSE(de<Scr_PlayerMovementMultiplayer>(id)->enabled());
    });
}

// The networked camera reads its sensitivity through the one settings record; a value that is not a
// finite number is a failed read and leaves the sensitivity as it was.
TEST_F(NetPlayerTest, TheNetworkedCameraReadsTheSensitivityFromTheSettingsRecord) {
    struct Caso {
        const char* texto;
        float esperado;
    };
    for (const Caso& c :
         {Caso{R"({"sensitivity01": 0.5})", 50.5f}, Caso{R"({"sensitivity01": 1e999})", 200.0f},
          Caso{R"({"sensitivity01": "x"})", 200.0f}}) {
        std::ofstream(engine::dataFolder() / "settings_mainmenu.json") << c.texto;
        preparar(true, 0);
        const NetId id = aparecer(engine::net::kHostConnection);
        peers->step(1);
        peers->server().in([&] {
            EXPECT_EQ(de<Scr_CameraThirdPersonMultiplayer>(id)->sensibilidadMouse, c.esperado) << c.texto;
        });
    }
}

}  // namespace
