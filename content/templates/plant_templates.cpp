/*
 * Builds the plants' bullet and one template per row of the table, then registers them by path and
 * adds a picture for each kind. The bullet goes in first and doubles as the mark that the work is
 * done: a later call finds it and returns, so nothing is registered twice.
 */
#include "content/templates/plant_templates.h"

#include <string>

#include "ai/Scr_Plant.h"
#include "combat/Scr_Bullet.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_assets.h"

namespace content {

namespace {

// ruta is the full resource path, while nombre names the object and ends the sprite's name, as in
// "Planta_Mina". dispara decides whether the plant gets a muzzle.
struct Planta {
    const char* ruta;
    const char* nombre;
    bool dispara;
};
// One template per kind, named as the definitions refer to them.
constexpr Planta kPlantas[] = {
    {"Plantas/Tiradora", "Tiradora", true},  {"Plantas/Sanadora", "Sanadora", false},
    {"Plantas/Espinosa", "Espinosa", false}, {"Plantas/Rafaguera", "Rafaguera", true},
    {"Plantas/Petardo", "Petardo", false},   {"Plantas/Escarcha", "Escarcha", false},
    {"Plantas/Mina", "Mina", false},
};

// Only Tiradora and Rafaguera get the "ShootPoint" child, 0.8 up and 0.6 forward of the plant's
// origin; the other five have none.
engine::GameObject& plantilla(const Planta& p) {
    engine::GameObject& t = engine::GameObject::createTemplate(p.nombre);
    t.addComponent<engine::CapsuleCollider>().setRadius(0.4f);
    engine::Animator& anim = t.addComponent<engine::Animator>();
    anim.setController(ControladorDePlanta());
    t.addComponent<Scr_Plant>().animator = &anim;
    if (p.dispara) {
        engine::GameObject& boca = engine::GameObject::createTemplate("ShootPoint");
        boca.transform().setParent(&t.transform(), false);
        boca.transform().setLocalPosition({0, 0.8f, 0.6f});
    }
    return t;
}

// Light and fast, without gravity: a plant's shot flies straight at where it aimed.
engine::GameObject& bala() {
    engine::GameObject& t = engine::GameObject::createTemplate("Bala de Planta");
    t.tag = "Bullet";
    t.layer = engine::LayerMask::kBullet;
    t.addComponent<engine::SphereCollider>().setRadius(0.08f);
    t.addComponent<engine::RigidBody>().useGravity = false;
    t.addComponent<Scr_Bullet>().ownerClass = NPC_Class::Plant;
    return t;
}

}  // namespace

// A new controller on each call, so the seven kinds share none. All four triggers are present in
// each, even for a kind that never sets some of them.
std::shared_ptr<const engine::AnimatorController> ControladorDePlanta() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Planta";
    for (const char* t : {"isAttacking", "Explotar", "Dormir", "Death"})
        c->parameters.push_back({t, engine::AnimatorParameterType::Trigger});
    c->states.push_back({"Idle"});
    return c;
}

void registerPlantTemplates(engine::Engine& engine) {
    // Keep the bullet's registration directly after this check, since the check looks for the
    // bullet alone.
    if (engine.loadResource(kRutaBalaDePlanta)) return;
    engine.registerResource(kRutaBalaDePlanta, bala());
    for (const Planta& p : kPlantas) {
        engine.registerResource(p.ruta, plantilla(p));
        // The pot buttons' and the shop's picture of the kind.
        engine::UiAssets::addSprite(std::string("Planta_") + p.nombre, 128, 128);
    }
}

}  // namespace content
