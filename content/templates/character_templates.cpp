/*
 * Turns the table of characters into registered templates, one that plays and one that only shows
 * for each row. Registration runs in a fixed order: sprites, then bullets and the bean bomb, then
 * the characters. Building a character loads its player and weapon definitions, which name those
 * sprites and bullets, and fetches the bomb back by its path, so nothing later in the order may
 * move forward.
 */
#include "content/templates/character_templates.h"

#include <array>
#include <string>

#include "combat/Scr_Abilities.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "combat/Scrb_BombaDeFrijolData.h"
#include "data/NPC_Class.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/fx/trail_renderer.h"
#include "engine/io/definition_assets.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/ui_assets.h"

namespace content {

namespace {

using engine::GameObject;
using engine::PrimitiveKind;

// One row of the table. The asset names are separate from nombre because they need not match it:
// Girasol carries the weapon "lanzasemillas_solar". The position in habilidades is the slot
// number.
struct Personaje {
    const char* nombre;  // of the templates and of the sprites "Retrato_", "Carta_"
    const char* clase;   // sprite "Clase_<clase>"
    NPC_Class lado;
    const char* jugador;  // players asset
    const char* arma;     // weapons asset
    std::array<Abilities, 3> habilidades;
    engine::Color color;
};

// A new row gets its sprites, template and display model from the loops below, but its player and
// weapon assets must exist. The accent in "Bailarín" is part of the sprite name "Clase_Bailarín",
// so any reference has to spell it the same way.
const Personaje kPersonajes[] = {
    {"Lanzaguisantes",
     "Controldeplagas",
     NPC_Class::Plant,
     "lanzaguisantes",
     "lanzaguisantes",
     {Abilities::Guisantralladora, Abilities::Dash, Abilities::Modo_Hiper},
     engine::Palette::plant},
    {"Girasol",
     "Soporte",
     NPC_Class::Plant,
     "girasol",
     "lanzasemillas_solar",
     {Abilities::Bomba_de_Frijol, Abilities::Modo_Hiper, Abilities::Dash},
     {0.95f, 0.80f, 0.20f, 1.0f}},
    {"Boogalu",
     "Bailarín",
     NPC_Class::Zombie,
     "boogalu",
     "disco_blaster",
     {Abilities::Que_empiece_la_fiesta, Abilities::Bola_de_disco_aturdidora, Abilities::Problema_zombiental},
     engine::Palette::zombie},
    {"Magnetozeta",
     "Tormenta",
     NPC_Class::Zombie,
     "magnetozeta",
     "garra_magnetica",
     {Abilities::Electrochoque, Abilities::Campo_Magnetizado, Abilities::Impactrueno_Celestial},
     {0.30f, 0.45f, 0.85f, 1.0f}},
};

// Sprite names of the ability icons, by the value of the ability.
constexpr const char* kIconosDeHabilidad[] = {"Habilidad_QueEmpieceLaFiesta",
                                              "Habilidad_ProblemaZombiental",
                                              "Habilidad_BolaDeDisco",
                                              "Habilidad_Electrochoque",
                                              "Habilidad_CampoMagnetizado",
                                              "Habilidad_Impactrueno",
                                              "Habilidad_BombaDeFrijol",
                                              "Habilidad_Guisantralladora",
                                              "Habilidad_ModoHiper",
                                              "Habilidad_SembrarPlanta",
                                              "Habilidad_Dash",
                                              "Habilidad_DronAjo"};
// Dron_Ajo is 11, so twelve names are required. Only the count is checked: the order must be kept
// in step with the enum by hand, and an ability added after Dron_Ajo needs this line changed too.
static_assert(std::size(kIconosDeHabilidad) == static_cast<std::size_t>(Abilities::Dron_Ajo) + 1);

// The four characters' weapons and the Guisantralladora, which equiparHabilidades loads as an
// ability's weapon.
constexpr const char* kArmas[] = {"Lanzaguisantes", "Guisantralladora", "LanzasemillasSolar", "DiscoBlaster",
                                  "GarraMagnetica"};
constexpr const char* kRutaBomba = "Habilidades/Bomba de Frijol";

engine::ShapeRenderer& forma(GameObject& o, PrimitiveKind kind, engine::Color color, glm::vec3 size) {
    auto& s = o.addComponent<engine::ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.size = size;
    return s;
}

// The child is made as a template like its parent, and local is measured from the parent.
GameObject& hijo(GameObject& padre, const char* nombre, glm::vec3 local = {}) {
    GameObject& o = GameObject::createTemplate(nombre);
    o.transform().setParent(&padre.transform(), false);
    o.transform().setLocalPosition(local);
    return o;
}

// For Girasol this adds "Retrato_Girasol", "Carta_Girasol" and "Clase_Soporte". Four characters
// give 12 sprites, and with 12 ability icons, 5 weapons and the crosshair the total is 30.
void registrarSprites() {
    for (const Personaje& p : kPersonajes) {
        engine::UiAssets::addSprite(std::string("Retrato_") + p.nombre, 128, 128);
        engine::UiAssets::addSprite(std::string("Carta_") + p.nombre, 256, 384);
        engine::UiAssets::addSprite(std::string("Clase_") + p.clase, 64, 64);
    }
    for (const char* icono : kIconosDeHabilidad) engine::UiAssets::addSprite(icono, 64, 64);
    for (const char* arma : kArmas) engine::UiAssets::addSprite(std::string("Arma_") + arma, 128, 64);
    engine::UiAssets::addSprite("Mira_Punto", 16, 16);
}

}  // namespace

// Outside the unnamed namespace because the header offers it to other files.
GameObject& plantillaDeBala(const char* nombre, engine::Color color) {
    GameObject& o = GameObject::createTemplate(nombre);
    o.tag = "Bullet";
    o.layer = engine::LayerMask::kBullet;
    o.addComponent<Scr_Bullet>();
    o.addComponent<engine::RigidBody>().useGravity = false;
    o.addComponent<engine::SphereCollider>().setRadius(0.1f);
    o.addComponent<engine::TrailRenderer>().time = 0.2f;
    // Drawn larger than it collides: size 0.3 against a collider of radius 0.1.
    forma(o, PrimitiveKind::Sphere, color, glm::vec3(0.3f)).unlit = true;
    return o;
}

namespace {

void registrarBalas(engine::Engine& engine) {
    engine.registerResource("Balas/Guisante", plantillaDeBala("Guisante", engine::Palette::bullet));
    engine.registerResource("Balas/Semilla", plantillaDeBala("Semilla", {1.0f, 0.55f, 0.15f, 1.0f}));
    engine.registerResource("Balas/Nota", plantillaDeBala("Nota", {0.95f, 0.35f, 0.85f, 1.0f}));
    engine.registerResource("Balas/Descarga", plantillaDeBala("Descarga", {0.45f, 0.75f, 1.0f, 1.0f}));
    // The bomb is built apart from the bullets: it has its own behaviour, no bullet tag or layer,
    // and its body's gravity setting is left alone.
    GameObject& bomba = GameObject::createTemplate("Bomba de Frijol");
    bomba.addComponent<engine::SphereCollider>().setRadius(0.2f);
    bomba.addComponent<engine::RigidBody>();
    bomba.addComponent<Scr_BombaDeFrijol>();
    forma(bomba, PrimitiveKind::Sphere, {0.45f, 0.3f, 0.15f, 1.0f}, glm::vec3(0.4f));
    engine.registerResource(kRutaBomba, bomba);
}

// A copy the character owns: the controller and the stats change their definition at run time.
template <class T>
std::shared_ptr<T> copiaDe(std::string_view nombre) {
    // The loaded definition is shared and read-only, so its contents are copied into a new object.
    // A definition that does not load gives null. Each call copies again: the four characters hold
    // four separate copies of "guisantralladora".
    const engine::DefinitionRef<T> asset = engine::DefinitionAssets::load<T>(nombre);
    return asset ? std::make_shared<T>(*asset) : nullptr;
}

// Fills the slots in table order and picks each icon by the ability's value: Girasol's slot 0 is
// Bomba_de_Frijol, value 6, hence "Habilidad_BombaDeFrijol".
void equiparHabilidades(Scr_Abilities& slots, const Personaje& p) {
    for (std::size_t i = 0; i < p.habilidades.size(); ++i) {
        slots.abilities[i].ability = p.habilidades[i];
        slots.abilities[i].icono =
            engine::UiAssets::sprite(kIconosDeHabilidad[static_cast<std::size_t>(p.habilidades[i])]);
    }
    // Given to every character, whether or not one of its slots uses them.
    slots.weaponDataGuisantralladora = copiaDe<Scrb_WeaponData>("guisantralladora");
    auto bomba = std::make_shared<Scrb_BombaDeFrijolData>();
    // Finds the bomb only because registrarBalas has already registered it.
    bomba->prefab = engine::Resources::load(kRutaBomba);
    slots.bombaDeFrijolData = bomba;
}

// The children are made before the components that keep pointers to them: the ground check for
// movement, the model's animator, and the muzzle for the weapon.
GameObject& personaje(const Personaje& p) {
    GameObject& raiz = GameObject::createTemplate(p.nombre);
    raiz.tag = "Player";
    raiz.layer = engine::LayerMask::kPlayer;
    GameObject& suelo = hijo(raiz, "GroundCheck", {0, -1, 0});
    GameObject& modelo = hijo(raiz, "Model");
    auto& animator = modelo.addComponent<engine::Animator>();
    animator.setController(controladorDeJugador());
    forma(modelo, PrimitiveKind::Capsule, p.color, {0.9f, 1, 0.9f});
    GameObject& boca = hijo(raiz, "Boca", {0.4f, 0.5f, 0.8f});

    raiz.addComponent<engine::CharacterController>();
    auto& stats = raiz.addComponent<Scr_PlayerStats>();
    stats.playerStatsData = copiaDe<Scrb_PlayerStats>(p.jugador);
    stats.playerClass = p.lado;
    auto& movement = raiz.addComponent<Scr_PlayerMovement>();
    movement.groundCheck = &suelo.transform();
    // A mask has one bit per layer, so the layer's index is shifted into place: index 3 would give
    // 8.
    movement.groundMask = 1 << engine::LayerMask::kGround;
    movement.animator = &animator;
    raiz.addComponent<Scr_CameraThirdPerson>();
    auto& weapon = raiz.addComponent<Scr_WeaponController>();
    weapon.objetoSpawn = &boca.transform();
    weapon.weaponData(copiaDe<Scrb_WeaponData>(p.arma));
    auto& slots = raiz.addComponent<Scr_Abilities>();
    // The weapon's muzzle also serves as the point where plants are placed.
    slots.plantSpawnPoint = &boca.transform();
    equiparHabilidades(slots, p);
    return raiz;
}

// The same capsule and colour as the playing character, with no controller, stats or weapon.
GameObject& vista(const Personaje& p) {
    GameObject& raiz = GameObject::createTemplate(std::string("Vista ") + p.nombre);
    forma(raiz, PrimitiveKind::Capsule, p.color, {0.9f, 1, 0.9f});
    return raiz;
}

}  // namespace

// Returns a new controller on each call, so no two characters share one. It has the single state
// Idle and no transitions; the parameters are declared so that code can set them by name, and the
// spelling here must match theirs.
std::shared_ptr<const engine::AnimatorController> controladorDeJugador() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "Player";
    using T = engine::AnimatorParameterType;
    for (const char* b : {"isWalking", "isSaltando", "isCayendo", "EnKO", "Frozen"})
        controller->parameters.push_back({b, T::Bool});
    for (const char* f : {"moveX", "moveZ"}) controller->parameters.push_back({f, T::Float});
    for (const char* t : {"RecibirDano", "Morir", "Revivir", "Disparar"})
        controller->parameters.push_back({t, T::Trigger});
    controller->states.push_back({"Idle"});
    return controller;
}

void registerCharacterTemplates(engine::Engine& engine) {
    registrarSprites();
    registrarBalas(engine);
    for (const Personaje& p : kPersonajes) {
        // Gives "Personajes/Girasol" here and "Personajes/Vista/Girasol" below. The prefix becomes
        // a std::string first because a string_view cannot be joined to a C string with +.
        engine.registerResource(std::string(RutaPersonajes) + p.nombre, personaje(p));
        engine.registerResource(std::string(RutaVistas) + p.nombre, vista(p));
    }
}

}  // namespace content
