/*
 * Sets up the networked match scene and brings its players in. ConstruirMultiplayer places the
 * ground, light, camera and targets, registers the bullet and player templates with the session by
 * name, and last creates the object that carries PartidaEnRed. On the server that component
 * answers each connection with Aparecer, which fetches the player template back by its registered
 * name and spawns a copy owned by that connection; a client only logs that it has joined. The
 * bullet template has to be built first, since the player's weapon data points at it.
 */
#include "content/scenes/multiplayer.h"

#include <cmath>
#include <memory>
#include <string>

#include "combat/Health.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/light.h"
#include "engine/net/net_object.h"
#include "engine/net/net_session.h"
#include "engine/net/pose_sync.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "netplay/Scr_BulletMultiplayer.h"
#include "netplay/Scr_CameraThirdPersonMultiplayer.h"
#include "netplay/Scr_PlayerMovementMultiplayer.h"
#include "netplay/Scr_WeaponControllerMultiplayer.h"

namespace content {

namespace {

using engine::GameObject;
using engine::net::ConnectionId;
using engine::net::NetSession;

void Forma(GameObject& o, engine::PrimitiveKind kind, engine::Color color, glm::vec3 size) {
    auto& s = o.addComponent<engine::ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.size = size;
}

// A part of a template: held outside the scene like the template itself.
GameObject& Hijo(GameObject& padre, const char* nombre, glm::vec3 local) {
    // The offset is set after the parent, so it is measured from the parent's origin and moves
    // with it.
    GameObject& o = GameObject::createTemplate(nombre);
    o.transform().setParent(&padre.transform(), false);
    o.transform().setLocalPosition(local);
    return o;
}

GameObject& PlantillaBala() {
    GameObject& t = GameObject::createTemplate(kBalaEnRed);
    t.tag = "Bullet";
    t.layer = engine::LayerMask::kBullet;
    // The same constant is the key given to registerSpawnable, so the name an object carries and
    // the name its template is found by cannot drift apart.
    t.addComponent<engine::net::NetObject>().templateName = kBalaEnRed;
    t.addComponent<engine::net::PoseSync>();
    // Gravity does not bend the shot's path.
    t.addComponent<engine::RigidBody>().useGravity = false;
    // Separate from the drawn size set below: changing one does not change the other.
    t.addComponent<engine::SphereCollider>().setRadius(0.1f);
    t.addComponent<Scr_Bullet>();
    t.addComponent<Scr_BulletMultiplayer>();
    Forma(t, engine::PrimitiveKind::Sphere, engine::Palette::bullet, glm::vec3(0.3f));
    return t;
}

std::shared_ptr<Scrb_WeaponData> Arma(GameObject& bala) {
    auto d = std::make_shared<Scrb_WeaponData>();
    d->weaponName = "Lanzaguisantes en red";
    d->modoDeDisparo = FireMode::Automatico;
    d->tipoDeArma = WeaponType::Weapon;
    d->damage = 10;
    d->fireRate = 0.25f;
    d->magSize = 12;
    d->reloadTime = 1.5f;
    d->bulletForce = 40;
    d->randomizarPitch = false;
    // Holds the template's address, so the template must stay alive for as long as a weapon fires
    // from this data.
    d->prefabBullet = &bala;
    return d;
}

GameObject& PlantillaJugador(GameObject& bala) {
    GameObject& t = GameObject::createTemplate(kJugadorEnRed);
    t.tag = "Player";
    t.layer = engine::LayerMask::kPlayer;
    t.addComponent<engine::net::NetObject>().templateName = kJugadorEnRed;
    t.addComponent<engine::net::PoseSync>();
    t.addComponent<engine::CharacterController>();
    Forma(t, engine::PrimitiveKind::Capsule, engine::Palette::plant, {0.9f, 1, 0.9f});
    auto& stats = t.addComponent<Scr_PlayerStats>();
    auto def = std::make_shared<Scrb_PlayerStats>();
    def->speed = 5;
    def->gravity = -9.81f;
    def->jumpHeight = 2;
    def->maxHealthPlayer = 100;
    stats.playerStatsData = def;
    // Health is a field of its own beside the maximum, so it is filled here for the character to
    // start at 100 of 100.
    stats.healthPlayer = def->maxHealthPlayer;
    // One unit under the character's origin. Aparecer spawns at height 1 and the ground's top is
    // at 0, so the check point starts right at the surface.
    GameObject& suelo = Hijo(t, "GroundCheck", {0, -1, 0});
    auto& movimiento = t.addComponent<Scr_PlayerMovementMultiplayer>();
    movimiento.groundCheck = &suelo.transform();
    // The mask wants a bit, not a layer number, hence the shift. It matches only objects on
    // kGround, the layer ConstruirMultiplayer gives to the floor; a new walkable object needs that
    // layer too.
    movimiento.groundMask = 1 << engine::LayerMask::kGround;
    t.addComponent<Scr_CameraThirdPersonMultiplayer>();
    // Shots leave from here, 0.8 ahead of the origin and so outside the body, which is drawn 0.9
    // wide.
    GameObject& boca = Hijo(t, "Boca", {0.4f, 0.5f, 0.8f});
    auto& arma = t.addComponent<Scr_WeaponController>();
    arma.objetoSpawn = &boca.transform();
    arma.weaponData(Arma(bala));
    t.addComponent<Scr_WeaponControllerMultiplayer>();
    return t;
}

// Gives each player a character it owns, and tells the log how many players this machine sees.
class PartidaEnRed : public engine::Component {
public:
    HUERTO_COMPONENT(PartidaEnRed)

    void start() override {
        NetSession* sesion = NetSession::find();
        if (!sesion) {
            engine::Log::warning(
                "Scn_Multiplayer: no networked session; start one with --server, --host or --client");
            return;
        }
        if (sesion->isServer()) {
            // The event covers those who connect from now on, and the loop below those who were
            // already connected when the scene started; either one alone would leave players
            // without a character.
            llegadas_ = sesion->OnClientConnected.add([this](ConnectionId c) { Aparecer(c); });
            for (ConnectionId c : sesion->clients()) Aparecer(c);
            // The host plays as well as serves, so it gets a character under its own connection
            // id.
            if (sesion->mode() == engine::net::NetMode::Host) Aparecer(engine::net::kHostConnection);
        }
        if (sesion->mode() == engine::net::NetMode::Client)
            union_ = sesion->OnConnected.add([sesion] {
                engine::Log::info("net: joined as connection " + std::to_string(sesion->localConnection()));
            });
    }
    // The arrival handler captures this component, so it must not stay subscribed after the
    // component is gone. Only the handle for the role played was ever set; the other is passed as
    // it was constructed.
    void onDestroy() override {
        if (NetSession* sesion = NetSession::find()) {
            sesion->OnClientConnected.remove(llegadas_);
            sesion->OnConnected.remove(union_);
        }
    }
    void update() override {
        // Once a second, over the session's objects only.
        sinceCount_ += engine::Time::unscaledDeltaTime();
        // The starting -1 lets the first count through without the one-second wait. Without a
        // session it stays -1, so the search repeats each frame until one is found.
        if (sinceCount_ < 1.0f && vistos_ >= 0) return;
        sinceCount_ = 0;
        const NetSession* sesion = NetSession::find();
        if (!sesion) return;
        int vistos = 0;
        for (const auto& [id, objeto] : sesion->objects())
            if (const engine::net::NetObject* o = objeto.get(); o && o->templateName == kJugadorEnRed)
                ++vistos;
        // Logs changes only. The first count always differs from -1, so even zero players is
        // reported once.
        if (vistos == vistos_) return;
        vistos_ = vistos;
        engine::Log::info("net: " + std::to_string(vistos) + " players in view");
    }

private:
    // Runs on the server only, from start and from the arrival event. Places are handed out in
    // order and not given back when somebody leaves.
    void Aparecer(ConnectionId dueño) {
        // A ring of eight places, then a wider ring: two characters never start inside each other.
        const std::size_t n = siguiente_++;
        const float angulo = glm::radians(45.0f * static_cast<float>(n % 8));
        // The division is between integers, before the cast: arrivals 0 to 7 get radius 4, and 8
        // to 15 get radius 6. So arrival 2, at 90 degrees, starts at (4, 1, 0), and arrival 8 at
        // (0, 1, 6).
        const float radio = 4.0f + 2.0f * static_cast<float>(n / 8);
        NetSession& sesion = NetSession::get();
        GameObject* plantilla = sesion.spawnable(kJugadorEnRed);
        if (!plantilla) return;
        // The quaternion takes w first, so this is no rotation: characters start facing the same
        // way wherever they stand on the ring.
        GameObject& j = engine::instantiate(
            *plantilla, {radio * std::sin(angulo), 1, radio * std::cos(angulo)}, glm::quat(1, 0, 0, 0));
        if (sesion.spawn(j, dueño))
            engine::Log::info("net: player joined (connection " + std::to_string(dueño) + ")");
    }

    engine::Subscription llegadas_, union_;
    std::size_t siguiente_ = 0;
    int vistos_ = -1;
    float sinceCount_ = 0;
};

}  // namespace

void ConstruirMultiplayer() {
    GameObject& suelo = GameObject::create("Suelo");
    suelo.layer = engine::LayerMask::kGround;
    // The box is 1 thick and centred at -0.5, which puts the walking surface at height 0; the
    // spawn height and the targets rely on that.
    suelo.transform().setPosition({0, -0.5f, 0});
    suelo.addComponent<engine::BoxCollider>().setSize({60, 1, 60});
    Forma(suelo, engine::PrimitiveKind::Box, engine::Palette::ground, {60, 1, 60});

    GameObject& sol = GameObject::create("Sol");
    auto& luz = sol.addComponent<engine::Light>();
    luz.type = engine::LightType::Directional;
    luz.intensity = 0.9f;
    sol.transform().setRotation(glm::quat(glm::radians(glm::vec3(50, 30, 0))));

    GameObject& camara = GameObject::create("Main Camera");
    camara.tag = "MainCamera";
    camara.transform().setPosition({0, 12, -20});
    camara.addComponent<engine::Camera>();

    // Targets for the shots: their health changes on the server, where bullets hit.
    for (const glm::vec3 p : {glm::vec3{-6, 1, 12}, glm::vec3{0, 1, 12}, glm::vec3{6, 1, 12}}) {
        GameObject& diana = GameObject::create("Diana");
        // The centre is at height 1 and the box is 2 tall, so it stands on the ground.
        diana.transform().setPosition(p);
        diana.addComponent<engine::BoxCollider>().setSize({1.5f, 2, 1.5f});
        diana.addComponent<Health>();
        Forma(diana, engine::PrimitiveKind::Box, engine::Palette::neutral, {1.5f, 2, 1.5f});
    }

    GameObject& bala = PlantillaBala();
    NetSession& sesion = NetSession::get();
    sesion.registerSpawnable(kBalaEnRed, bala);
    sesion.registerSpawnable(kJugadorEnRed, PlantillaJugador(bala));
    // Comes after both registrations, because Aparecer gives up without a character when the name
    // is not registered.
    GameObject::create("Partida").addComponent<PartidaEnRed>();
}

}  // namespace content
