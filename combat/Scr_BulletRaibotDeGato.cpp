/*
 * Spends the spike on its first accepted contact and turns it into a prop fixed to what it struck.
 * The body and collider cached in awake serve start and EmbedInSurface, and yaGolpeo makes later
 * contacts do nothing. Contact handling passes the same collision on to EmbedInSurface, which also
 * schedules the destruction.
 */
#include "combat/Scr_BulletRaibotDeGato.h"

#include <algorithm>

#include "data/IAtacable.h"
#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"

void Scr_BulletRaibotDeGato::awake() {
    rb = getComponent<engine::RigidBody>();
    col = getComponent<engine::Collider>();
}

void Scr_BulletRaibotDeGato::start() {
    // The wielder's own body neither stops nor touches the spike on its way out.
    if (engine::Collider* propio = col.get()) engine::Physics::ignoreCollisions(*propio, collidersAIgnorar);
}

void Scr_BulletRaibotDeGato::onCollisionEnter(const engine::Collision& collision) {
    if (yaGolpeo) return;
    engine::Collider* other = collision.collider.get();
    if (!other) return;
    if (std::any_of(collidersAIgnorar.begin(), collidersAIgnorar.end(),
                    [other](const engine::Ref<engine::Collider>& c) { return c.get() == other; }))
        return;
    // Set only after the ignored colliders are filtered out, so touching the wielder does not use
    // up the hit.
    yaGolpeo = true;

    const AtacablesEnPadres hallados(other->gameObject());
    // A basic NPC on the owner's side removes the spike at once, with no damage, effect or
    // embedding.
    if (IAtacable* npc = hallados.de(TipoAtacable::NpcBasico); npc && npc->GetTeamClass() == ownerClass) {
        engine::destroy(gameObject());
        return;
    }
    if (IAtacable* health = hallados.de(TipoAtacable::Salud))
        health->RecibirAtaque(damage, {OrigenDeDaño::Bala, true, {}});
    if (engine::GameObject* fx = explosionPrefab.get())
        engine::instantiate(*fx, transform().position(), glm::quat(1, 0, 0, 0));
    EmbedInSurface(collision);
}

void Scr_BulletRaibotDeGato::EmbedInSurface(const engine::Collision& collision) {
    if (collision.contactCount > 0) {
        const engine::ContactPoint& contact = collision.getContact(0);
        engine::Transform& t = transform();
        // The position comes first because it needs the forward axis the spike had at contact; the
        // next line replaces that rotation.
        t.setPosition(contact.point - t.forward() * profundidadIncrustada);
        t.setRotation(engine::lookRotation(-contact.normal));
    }
    if (engine::RigidBody* body = rb.get()) {
        body->velocity = glm::vec3(0.0f);
        body->angularVelocity = glm::vec3(0.0f);
        // Kinematic, so physics forces no longer move the spike away from its new parent.
        body->isKinematic = true;
    }
    if (engine::Collider* own = col.get()) own->setEnabled(false);
    if (engine::Collider* other = collision.collider.get()) transform().setParent(&other->transform(), true);
    engine::destroy(gameObject(), tiempoDestruccion);
}
