// The physics service: construction, the layer matrix and the fixed step.
#include "engine/physics/physics_world_internal.h"

namespace engine {

btDefaultCollisionConstructionInfo PhysicsWorld::Impl::constructionInfo() {
    btDefaultCollisionConstructionInfo info;
    // The dispatcher's narrow phase is unused (contacts come from our own tests): keep its pools small.
    info.m_defaultMaxPersistentManifoldPoolSize = 32;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
    return info;
}

PhysicsWorld::Impl::Impl()
    : config(constructionInfo()), dispatcher(&config), world(&dispatcher, &broadphase, &config) {
    // Objects never pair (see kFilterGroup); deferring keeps the broadphase from even looking.
    broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries)
        if (e && e->inWorld) world.removeCollisionObject(&e->object);
    entries.clear();
}

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::get() { return Engine::get().service<PhysicsWorld>(); }

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount) {
        Log::error("ignoreLayerCollision: layers must be 0..31 (got " + std::to_string(layerA) + ", " +
                   std::to_string(layerB) + ")");
        return;
    }
    auto set = [&](int a, int b) {
        if (ignore)
            impl_->ignored[a] |= 1u << b;
        else
            impl_->ignored[a] &= ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::layerCollisionIgnored(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount)
        return false;
    return impl_->layersIgnored(layerA, layerB);
}

void PhysicsWorld::syncTransforms() { impl_->syncAll(); }

void PhysicsWorld::afterFixedStep() {
    Impl& w = *impl_;
    const float dt = Time::deltaTime();
    w.syncAll();
    if (++w.stepStamp == 0) w.stepStamp = 1;
    w.stepCandidates.clear();
    w.wakeCheck(gravity);
    for (int i = 0; i < int(w.bodies.size()); ++i)
        if (w.bodies[i].rb && !w.bodies[i].asleep) w.integrate(i, dt, gravity);
    w.broadphase.m_sets[0].optimizeIncremental(1);  // keeps the tree fitted to what moves
    w.findContacts();
    w.fallAsleep(bodiesSleep);
    w.deliverEvents();
}

void PhysicsWorld::sceneUnloading() { impl_->touches.clear(); }

}  // namespace engine
