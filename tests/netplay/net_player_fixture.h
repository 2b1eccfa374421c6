/*
 * Runs a server or host and its clients as separate worlds inside one test, each with its own
 * objects and network session. A character is spawned on the server only, and the net id that
 * comes back is the key for finding its copy in any other world. The static helpers act on
 * whichever world is current, so they belong inside a peer's in(). Spawns and calls reach the
 * other peers only as the peers are stepped, so a test steps before it looks for a copy.
 */
#pragma once
// Networked worlds with the networked player: every peer registers the same "Tirador" (movement, camera,
// stats, the weapon runtime and the networked weapon, a child camera) and "BalaRed" (both bullet
// components) templates, and a few helpers to spawn, press and count.
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "combat/GameInput.h"
#include "combat/Health.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/net_object.h"
#include "engine/net/pose_sync.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "netplay/Scr_BulletMultiplayer.h"
#include "netplay/Scr_CameraThirdPersonMultiplayer.h"
#include "netplay/Scr_PlayerMovementMultiplayer.h"
#include "netplay/Scr_WeaponControllerMultiplayer.h"
#include "support/engine_fixture.h"
#include "support/net_peers.h"

namespace net_player {

using engine::GameObject;
using engine::net::ConnectionId;
using engine::net::NetId;
using engine::net::NetSession;
using testing_support::NetPeer;
using testing_support::NetPeers;

// Tags the instances of the muzzle flash so a test can count them.
class Destello : public engine::Component {
public:
    HUERTO_COMPONENT(Destello)
};

// The same values are registered on every peer, so the owner and the server work with equal fire
// rate, magazine and reload time.
struct Opciones {
    float fireRate = 0.25f;
    int magSize = 30;
    float reloadTime = 1.0f;
    bool conBala = true;
    bool rebote = false;
    FireMode modo = FireMode::Automatico;
};

// Has to run inside each peer's world: a peer builds its copies from its own templates, and the
// spawn names must match between peers.
inline void registrarPlantillas(const Opciones& o) {
    // World gravity is off, so it bends no bullet's path; the character's stats below carry a
    // gravity of their own.
    engine::Physics::setGravity(glm::vec3(0.0f));
    GameObject& suelo = GameObject::create("Suelo");
    suelo.layer = engine::LayerMask::kGround;
    // Half the height of 1 below zero, so the floor's upper face lies at y = 0.
    suelo.transform().setPosition({0, -0.5f, 0});
    suelo.addComponent<engine::BoxCollider>().setSize({60, 1, 60});
    GameObject& escena = GameObject::create("Main Camera");
    escena.tag = "MainCamera";
    escena.addComponent<engine::Camera>();

    GameObject& bala = GameObject::createTemplate("BalaRed");
    bala.tag = "Bullet";
    bala.layer = engine::LayerMask::kBullet;
    bala.addComponent<engine::net::NetObject>().templateName = "BalaRed";
    bala.addComponent<engine::net::PoseSync>();
    bala.addComponent<engine::RigidBody>().useGravity = false;
    bala.addComponent<engine::SphereCollider>().setRadius(0.1f);
    bala.addComponent<Scr_Bullet>();
    bala.addComponent<Scr_BulletMultiplayer>();
    NetSession::get().registerSpawnable("BalaRed", bala);

    // No NetObject here: each peer makes its own flashes, so counting them in a world tells
    // whether the effects were played there.
    GameObject& flash = GameObject::createTemplate("Flash");
    flash.addComponent<Destello>();

    auto arma = std::make_shared<Scrb_WeaponData>();
    arma->modoDeDisparo = o.modo;
    arma->tipoDeArma = WeaponType::Weapon;
    arma->damage = 10;
    arma->fireRate = o.fireRate;
    arma->magSize = o.magSize;
    arma->reloadTime = o.reloadTime;
    arma->bulletForce = 20;
    arma->randomizarPitch = false;
    arma->muzzleFlashPrefab = &flash;
    if (o.conBala) arma->prefabBullet = &bala;
    arma->tieneRebote = o.rebote;
    arma->radioBusquedaRebote = 5;
    arma->dañoRebote = 3;
    arma->velocidadRebote = 10;

    GameObject& t = GameObject::createTemplate("Tirador");
    t.tag = "Player";
    t.layer = engine::LayerMask::kPlayer;
    t.addComponent<engine::net::NetObject>().templateName = "Tirador";
    t.addComponent<engine::net::PoseSync>();
    t.addComponent<engine::CharacterController>();
    auto& stats = t.addComponent<Scr_PlayerStats>();
    auto def = std::make_shared<Scrb_PlayerStats>();
    def->speed = 4;
    def->gravity = -9.81f;
    def->jumpHeight = 1;
    def->maxHealthPlayer = 100;
    stats.playerStatsData = def;
    stats.healthPlayer = 100;
    t.addComponent<Scr_PlayerMovementMultiplayer>();
    t.addComponent<Scr_CameraThirdPersonMultiplayer>();
    GameObject& camara = GameObject::createTemplate("CamaraPropia");
    camara.transform().setParent(&t.transform(), false);
    camara.addComponent<engine::Camera>();
    GameObject& boca = GameObject::createTemplate("Boca");
    boca.transform().setParent(&t.transform(), false);
    // For a character spawned at (0, 1, 0) the muzzle is at (0, 2, 1). A shot straight ahead meets
    // the target of ponerDianas, which spans y from -1 to 3, at z = 7.5.
    boca.transform().setLocalPosition({0, 1, 1});
    auto& runtime = t.addComponent<Scr_WeaponController>();
    runtime.objetoSpawn = &boca.transform();
    runtime.animator = &t.addComponent<engine::Animator>();
    runtime.weaponData(arma);
    t.addComponent<Scr_WeaponControllerMultiplayer>();
    NetSession::get().registerSpawnable("Tirador", t);
}

class NetPlayerTest : public testing_support::EngineTest {
protected:
    // A server (or host) and `clientes` clients, all with the templates, connected and welcomed.
    void preparar(bool host, int clientes, Opciones o = {}) {
        // Keyboard and mouse on every peer (the input facade's mode is class-wide).
        GameInput::SetMobileOverride(false);
        // Kept in the member because a client added later has to register the same templates.
        opciones = o;
        // Replaces the previous peers, so one test can call preparar several times, each with a
        // new network.
        peers = std::make_unique<NetPeers>(host);
        peers->server().in([&] { registrarPlantillas(opciones); });
        for (int i = 0; i < clientes; ++i) agregarCliente();
        peers->step(2);
    }
    NetPeer& agregarCliente() {
        return peers->addClient([this](NetPeer&) { registrarPlantillas(opciones); });
    }
    ConnectionId idDe(std::size_t cliente) {
        return peers->client(cliente).in([] { return NetSession::get().localConnection(); });
    }
    // Spawns a character on the server for `dueño`; returns its net id.
    NetId aparecer(ConnectionId dueño, glm::vec3 en = {0, 1, 0}) {
        return peers->server().in([&] {
            GameObject& j =
                engine::instantiate(*NetSession::get().spawnable("Tirador"), en, glm::quat(1, 0, 0, 0));
            EXPECT_TRUE(NetSession::get().spawn(j, dueño));
            return j.getComponent<engine::net::NetObject>()->netId();
        });
    }
    template <class T>
    static T* de(NetId id) {
        // Null when the current world has no such object, either because the spawn has not arrived
        // or because it has been despawned.
        engine::net::NetObject* o = NetSession::get().object(id);
        return o ? o->getComponent<T>() : nullptr;
    }
    static int contar(const char* plantilla) {
        int n = 0;
        // Objects already marked destroyed are left out, so a bullet that has just hit no longer
        // counts.
        for (auto* o : engine::findAll<engine::net::NetObject>(true))
            if (o->templateName == plantilla && !o->gameObject().destroyed()) ++n;
        return n;
    }
    // A target with health 8 m ahead of the spawn point, in the server's and the first client's world.
    void ponerDianas() {
        // The targets are not networked, so their health can differ: a hit for 10 leaves 90 on the
        // server and 100 on the client. Needs at least one client.
        for (NetPeer* p : {&peers->server(), &peers->client(0)})
            p->in([] {
                GameObject& diana = GameObject::create("Diana");
                diana.transform().setPosition({0, 1, 8});
                diana.addComponent<engine::BoxCollider>().setSize({4, 4, 1});
                diana.addComponent<Health>();
            });
    }
    // The first client's character asks for one shot straight ahead from its muzzle.
    void pedirDisparo(NetId id) {
        // Calls the request directly, past the trigger and the owner's fire rate; the server's own
        // rate and magazine still apply.
        peers->client(0).in([&] {
            Scr_WeaponControllerMultiplayer& w = *de<Scr_WeaponControllerMultiplayer>(id);
            w.SolicitarDisparo(0, w.arma->objetoSpawn->position(), {0, 0, 1});
        });
    }
    static int destellos() { return static_cast<int>(engine::findAll<Destello>(true).size()); }
    static void disparar(bool apretado) {
        if (apretado)
            engine::Input::device().pressMouseButton(0);
        else
            engine::Input::device().releaseMouseButton(0);
    }
    // A total for the session so far, so compare two readings to count the calls of one stretch.
    static std::uint64_t llamadasRecibidas() {
        return NetSession::get().stats().receivedByType[std::size_t(engine::net::MessageType::Call)];
    }

    Opciones opciones;
    std::unique_ptr<NetPeers> peers;
};

}  // namespace net_player
