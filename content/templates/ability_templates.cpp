/*
 * Builds the four templates behind the effect abilities and registers each under the path constant
 * that Scr_Abilities declares, so the creating side and this one cannot drift apart in spelling.
 * The dancer and the ball are solid bodies, while the two areas are trigger spheres that differ
 * only in name and radius.
 */
#include "content/templates/ability_templates.h"

#include "combat/Scr_Abilities.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace content {

namespace {

engine::GameObject& dancer() {
    engine::GameObject& o = engine::GameObject::createTemplate("NPC_Zombie Boogalo");
    engine::CapsuleCollider& body = o.addComponent<engine::CapsuleCollider>();
    body.setRadius(0.4f);
    body.setHeight(1.8f);
    return o;
}

// Light enough for the throw's single force to carry it a few metres.
engine::GameObject& discoBall() {
    engine::GameObject& o = engine::GameObject::createTemplate("Disco Aturdidor");
    o.addComponent<engine::SphereCollider>().setRadius(0.3f);
    engine::RigidBody& rb = o.addComponent<engine::RigidBody>();
    rb.mass = 2;
    return o;
}

// The radius is half the reach across: 3 gives a field 6 units wide, 2 a strike 4 wide. As a
// trigger it detects what is inside without pushing it.
engine::GameObject& area(const char* name, float radius) {
    engine::GameObject& o = engine::GameObject::createTemplate(name);
    engine::SphereCollider& zone = o.addComponent<engine::SphereCollider>();
    zone.setRadius(radius);
    zone.isTrigger = true;
    return o;
}

}  // namespace

void registerAbilityTemplates(engine::Engine& engine) {
    engine.registerResource(Scr_Abilities::RutaBailarines, dancer());
    engine.registerResource(Scr_Abilities::RutaBolaDeDisco, discoBall());
    engine.registerResource(Scr_Abilities::RutaCampoMagnetizado, area("Maceta Magnetizado", 3));
    engine.registerResource(Scr_Abilities::RutaImpactrueno, area("Impactrueno Celestial", 2));
}

}  // namespace content
