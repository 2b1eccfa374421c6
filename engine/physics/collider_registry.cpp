// The collider and body registry: shapes, pose sync, attachments and per-pair ignores.
#include "engine/physics/physics_world_internal.h"

namespace engine {

// Serials tell apart the successive users of a reused slot, and 0 is kept for "none": registry
// loops skip an entry whose serial is 0. After 4294967295 is handed out the counter wraps to 0 and
// is moved on to 1.
std::uint32_t PhysicsWorld::Impl::takeSerial() {
    const std::uint32_t s = nextSerial++;
    if (nextSerial == 0) nextSerial = 1;
    return s;
}

// The mover test comes first because resolveBody gives a character controller no body, so the next
// test would call it static. isKinematic is read on each call, so a body that changes it changes
// role at once.
Role PhysicsWorld::Impl::role(const Entry& e) const {
    if (e.mover) return Role::Mover;
    if (e.body < 0) return Role::Static;
    return bodies[e.body].rb->isKinematic ? Role::Kinematic : Role::Dynamic;
}

glm::vec3 PhysicsWorld::Impl::velocityOf(const Entry& e) const {
    if (e.mover) return e.mover->velocity();
    if (e.body < 0) return glm::vec3(0.0f);
    const RigidBody& rb = *bodies[e.body].rb;
    return rb.isKinematic ? rb.pointVelocity() : rb.velocity;
}

// The filter callback runs last, so it is called only for colliders that pass the index, mask,
// layer, trigger and pair tests.
bool PhysicsWorld::Impl::accepts(int index, const Rules& f) const {
    if (index < 0 || index >= int(entries.size())) return false;
    const Entry& e = *entries[index];
    if (!e.serial || e.empty) return false;
    const int layer = e.layer();
    // One bit per layer: a collider on layer 3 passes only when the mask has the bit of value 8
    // set.
    if (((f.mask >> layer) & 1u) == 0) return false;
    if (index == f.excludeEntry) return false;
    // An entry without a body also stores -1, so without the guard a query that excludes no body
    // would reject every bodyless collider.
    if (f.excludeBody >= 0 && e.body == f.excludeBody) return false;
    if (f.matrixLayer >= 0 && layersIgnored(f.matrixLayer, layer)) return false;
    if (!f.triggers && e.trigger()) return false;
    if (f.onlyTriggers && !e.trigger()) return false;
    if (f.pairWith >= 0 && pairIgnored(*entries[f.pairWith], e)) return false;
    if (f.filter && !(*f.filter)(*e.collider)) return false;
    return true;
}

// The id is given on first use and then stays with the component, unlike the serial, which is
// renewed at each add(). That lets an ignored pair outlast disabling and enabling.
std::uint32_t PhysicsWorld::Impl::pairIdOf(Collider& c) {
    if (!c.slot_.pairId) c.slot_.pairId = nextPairId++;
    return c.slot_.pairId;
}

bool PhysicsWorld::Impl::pairIgnored(const Collider& a, const Collider& b) const {
    // Colliders that never ignore anything pay one load each.
    if (!a.slot_.ignores || !b.slot_.ignores) return false;
    // Two nonzero counts show only that both colliders may ignore something; the set decides
    // whether they ignore each other.
    return ignoredPairs.count(pairKey(a.slot_.pairId, b.slot_.pairId)) != 0;
}

void PhysicsWorld::Impl::dropIgnores(Collider& c) {
    if (!c.slot_.ignores) return;
    // A key holds one 32-bit id in each half and this collider may be in either, so both halves
    // are tested. The whole set is walked, which is why the zero count returns early above.
    const std::uint32_t id = c.slot_.pairId;
    // The partner's count is left as it is: a count too high only costs it a lookup.
    std::erase_if(ignoredPairs,
                  [&](std::uint64_t k) { return std::uint32_t(k) == id || std::uint32_t(k >> 32) == id; });
    c.slot_.ignores = 0;
}

// Turns the world shape in e.shape into a Bullet shape, so e.shape must be computed first. Sizes
// below 1e-4 are raised to it to keep Bullet away from shapes with no extent.
void PhysicsWorld::Impl::buildShape(Entry& e) {
    const WorldShape& w = e.shape;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    e.empty = false;
    switch (w.type) {
        case ColliderType::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(w.radius, 1e-4f));
            break;
        case ColliderType::Box: {
            const glm::vec3 half = glm::max(w.half, glm::vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(bt(half));
            // The margin is kept to a quarter of the thinnest half extent: a plate with half size
            // 0.5 x 0.02 x 0.5 gets at most 0.005, so the margin cannot swallow it.
            box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case ColliderType::Capsule: {
            const float r = std::max(w.radius, 1e-4f);
            // Bullet's capsule height leaves out the round caps, so the distance between the
            // segment's ends is passed, not the end-to-end height.
            const float h = glm::length(w.b - w.a);
            if (w.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (w.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ColliderType::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(*e.collider);
            const auto& v = m.vertices();
            const auto& idx = m.indices();
            // An odd number of negative axes turns triangles inside out. Scale (-1, 1, 1) has
            // product -1 and swaps two corners to keep the front side; (-1, -1, 1) has product 1
            // and needs no swap.
            const bool mirrored = w.scale.x * w.scale.y * w.scale.z < 0;
            mesh = std::make_unique<btTriangleMesh>();
            // Indices left over after the last full triangle are skipped: seven indices give two
            // triangles.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                const btVector3 p0 = bt(v[idx[i]] * w.scale), p1 = bt(v[idx[i + 1]] * w.scale),
                                p2 = bt(v[idx[i + 2]] * w.scale);
                if (mirrored)
                    mesh->addTriangle(p0, p2, p1);
                else
                    mesh->addTriangle(p0, p1, p2);
            }
            // A tiny sphere stands in so that the object still has a shape, and the empty flag
            // makes accepts() and findContacts() pass over it.
            if (mesh->getNumTriangles() == 0) {
                e.empty = true;
                shape = std::make_unique<btSphereShape>(1e-4f);
            } else {
                shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            }
            break;
        }
    }
    // The object is pointed at the new shape before the old one is freed, so it does not hold a
    // dangling pointer in between.
    e.object.setCollisionShape(shape.get());
    e.btShape = std::move(shape);  // the old shape goes before the old mesh it points into
    e.mesh = std::move(mesh);
}

btTransform PhysicsWorld::Impl::bulletTransform(const Entry& e) const {
    return btTransform(bt(e.shape.upright ? glm::quat(1, 0, 0, 0) : e.shape.rotation), bt(e.shape.position));
}

// Compares the transform with the pose seen last time and brings the entry's shape, Bullet
// transform and broadphase box up to date. Returns false when nothing changed. A new parent only
// raises a flag here, since finding bodies again is a pass over all entries.
bool PhysicsWorld::Impl::syncWatch(Watch& w) {
    const Transform& t = *w.transform;
    const Transform* parent = t.parent();
    if (parent != w.parent) {
        w.parent = parent;
        attachmentsDirty = true;
    }
    glm::vec3 p, s;
    glm::quat q;
    // Without a parent the local pose is the world pose, so the walk up the hierarchy is saved.
    if (!parent) {
        p = t.localPosition();
        q = t.localRotation();
        s = t.localScale();
    } else {
        p = t.position();
        q = t.rotation();
        s = t.lossyScale();
    }
    // One branch for all ten floats: the common case is that nothing moved.
    const bool same = (p.x == w.pos.x) & (p.y == w.pos.y) & (p.z == w.pos.z) & (q.x == w.rot.x) &
                      (q.y == w.rot.y) & (q.z == w.rot.z) & (q.w == w.rot.w) & (s.x == w.scale.x) &
                      (s.y == w.scale.y) & (s.z == w.scale.z);
    if (same && !w.dirty) return false;
    Entry& e = *entries[w.entry];
    // Must be worked out before the watch is overwritten below, as must the motion. Scale is built
    // into the Bullet shape, so a new scale needs a new shape, while a move or turn needs only a
    // new transform.
    const bool rebuild = w.dirty || s != w.scale;
    const glm::vec3 motion = p - w.pos;
    w.pos = p;
    w.rot = q;
    w.scale = s;
    w.dirty = false;
    w.changeId = ++poseChanges;
    e.shape = computeWorldShape(*e.collider, p, q, s);
    if (rebuild) {
        buildShape(e);
        // The stretched box belonged to the old shape. If it stayed valid, a collider that shrank
        // would still fit inside it and keep the oversized box.
        e.fat = false;
    }
    e.object.setWorldTransform(bulletTransform(e));
    // During add() the entry is not in the world yet and has no broadphase proxy to update.
    if (e.inWorld) updateBounds(e, motion);
    return true;
}

void PhysicsWorld::Impl::tightBounds(const Entry& e, btVector3& lo, btVector3& hi) const {
    // What Bullet's own update gives a collision object: its shape's box plus the contact threshold.
    e.btShape->getAabb(e.object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
}

// Moving a leaf in the tree is the costly part, so a collider with a body or a mover gets a box
// stretched along its motion and leaves the tree alone for as long as its tight box stays inside.
void PhysicsWorld::Impl::updateBounds(Entry& e, const glm::vec3& motion) {
    // How far ahead a moving collider's box reaches, in steps of its last motion, and at most.
    constexpr float kAheadSteps = 2.0f;
    constexpr float kMaxAhead = 4.0f;
    btVector3 lo, hi;
    tightBounds(e, lo, hi);
    // What moves by game code alone keeps a tight box: it may stop anywhere and stay.
    if (e.body < 0 && !e.mover) {
        // A static collider changed in place (its size, say) stays among the still ones.
        if (motion == glm::vec3(0.0f)) {
            settle(e);
            return;
        }
        e.fat = false;
        world.getBroadphase()->setAabb(e.object.getBroadphaseHandle(), lo, hi, &dispatcher);
        return;
    }
    const float len = glm::length(motion);
    if (e.fat && e.fatLo.x() <= lo.x() && e.fatLo.y() <= lo.y() && e.fatLo.z() <= lo.z() &&
        hi.x() <= e.fatHi.x() && hi.y() <= e.fatHi.y() && hi.z() <= e.fatHi.z())
        return;
    // A step of 0.5 reaches 1.0 ahead; a step of 3 would reach 6 and is held to 4. The length test
    // also avoids dividing by zero for a collider that did not move.
    const btVector3 ahead =
        bt(len > 0 && std::isfinite(len) ? motion * (std::min(len * kAheadSteps, kMaxAhead) / len)
                                         : motion * 0.0f);
    e.fatLo = lo + ahead;
    e.fatHi = hi + ahead;
    // Shifting the box forward uncovers its rear, so it is joined with the tight box again: the
    // result covers both where the collider is and where it is heading.
    e.fatLo.setMin(lo);
    e.fatHi.setMax(hi);
    e.fat = true;
    world.getBroadphase()->setAabb(e.object.getBroadphaseHandle(), e.fatLo, e.fatHi, &dispatcher);
}

void PhysicsWorld::Impl::syncAll() {
    // Each transform lives in its own object somewhere on the heap: ask for a few ahead so the
    // cache misses overlap instead of queueing.
    constexpr std::size_t kAhead = 8;
    // The epoch is read before the loop and that value is stored afterwards, so a pose written
    // during the loop still triggers the next sync. forceSync covers changes that need a pass
    // although the epoch stands still.
    const std::uint64_t epoch = Transform::poseEpoch();
    if (forceSync || epoch != syncedEpoch) {
        const std::size_t n = watches.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(watches[i + kAhead].transform);
            syncWatch(watches[i]);
        }
        syncedEpoch = epoch;
        forceSync = false;
    }
    // Comes after the watches because syncWatch is what notices a changed parent and sets the
    // flag.
    if (attachmentsDirty) refreshAttachments();
    // The still tree is only ever grown by insertion: rebuild it once enough colliders settled in. The
    // moving tree is kept fitted step by step instead (a rebuild costs far more than a few rotations).
    btDbvt& still = broadphase.m_sets[1];
    // Rebuilds when more than a quarter of the leaves are new: of 100 leaves, 25 are not enough
    // and 26 are. The floor of 16 keeps a small tree from being rebuilt for every few colliders.
    if (settledSinceRebuild > 16 && settledSinceRebuild * 4 > still.m_leaves) {
        still.optimizeTopDown();
        settledSinceRebuild = 0;
    }
}

void PhysicsWorld::Impl::settle(Entry& e) {
    // Bullet keeps a second tree for proxies that stopped moving but fills it only from its pair pass,
    // which never runs here: without this, every moving body would be re-inserted among the level's
    // static geometry each step and every query would walk the mixed, churned tree. A settled proxy
    // that moves after all goes back to the moving tree by Bullet's own rule.
    auto* proxy = static_cast<btDbvtProxy*>(e.object.getBroadphaseHandle());
    if (!proxy) return;
    constexpr int kStill = btDbvtBroadphase::STAGECOUNT;
    // An already still proxy only has its leaf taken out, to be inserted again below with its new
    // box; it is not counted towards the next rebuild.
    if (proxy->stage == kStill) {
        broadphase.m_sets[1].remove(proxy->leaf);
    } else {
        // Unlinks the proxy from its stage list and puts it at the head of the still list. The
        // stage, the list and the tree holding the leaf must change together, because Bullet picks
        // the tree to remove a leaf from by the stage.
        btDbvtProxy*& from = broadphase.m_stageRoots[proxy->stage];
        if (proxy->links[0])
            proxy->links[0]->links[1] = proxy->links[1];
        else
            from = proxy->links[1];
        if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
        btDbvtProxy*& to = broadphase.m_stageRoots[kStill];
        proxy->links[0] = nullptr;
        proxy->links[1] = to;
        if (to) to->links[0] = proxy;
        to = proxy;
        broadphase.m_sets[0].remove(proxy->leaf);
        proxy->stage = kStill;
        ++settledSinceRebuild;
    }
    // Its box goes in tight: a still collider has no motion to stretch ahead for.
    e.fat = false;
    tightBounds(e, proxy->m_aabbMin, proxy->m_aabbMax);
    proxy->leaf =
        broadphase.m_sets[1].insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
}

// Returns the nearest registered body at or above the collider's object, or -1. A body with a
// negative slot index is passed over, so the search goes on to the next one up.
int PhysicsWorld::Impl::resolveBody(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return -1;
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<const RigidBody*>(comp.get()); rb && rb->slot_.index >= 0)
                return rb->slot_.index;
    return -1;
}

// Moves one entry between body lists without a full pass. Both the body that loses the collider
// and the one that gains it are woken.
void PhysicsWorld::Impl::reattach(int index) {
    Entry& e = *entries[index];
    const int body = resolveBody(*e.collider);
    if (body == e.body) return;
    if (e.body >= 0) {
        std::erase(bodies[e.body].entries, index);
        wake(e.body);
    }
    e.body = body;
    if (body >= 0) {
        bodies[body].entries.push_back(index);
        wake(body);
    }
}

// The full pass: lists are emptied and filled again from the hierarchy. While the flag is set,
// add() leaves the lists alone and relies on this.
void PhysicsWorld::Impl::refreshAttachments() {
    attachmentsDirty = false;
    for (int i = 0; i < int(bodies.size()); ++i)
        if (bodies[i].rb) wake(i);
    for (auto& b : bodies) b.entries.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.serial) continue;
        e.body = resolveBody(*e.collider);
        if (e.body >= 0) bodies[e.body].entries.push_back(int(i));
    }
}

void PhysicsWorld::Impl::syncBody(BodyRec& rec) {
    for (int idx : rec.entries) syncEntry(*entries[idx]);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    Impl& w = *impl_;
    const std::uint64_t key = pairKey(w.pairIdOf(a), w.pairIdOf(b));
    if (ignore) {
        // Repeating a call changes nothing: the counts move only when the pair really enters or
        // leaves the set. A pair that is touching gets its exit from the next findContacts(),
        // where pairAllowed() refuses it.
        if (!w.ignoredPairs.insert(key).second) return;
        ++a.slot_.ignores;
        ++b.slot_.ignores;
    } else if (w.ignoredPairs.erase(key)) {
        a.slot_.ignores = std::max(0, a.slot_.ignores - 1);
        b.slot_.ignores = std::max(0, b.slot_.ignores - 1);
    }
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    return &a != &b && impl_->pairIgnored(a, b);
}

int PhysicsWorld::ignoredPairCount() const { return int(impl_->ignoredPairs.size()); }

// The order matters: the entry gets its shape and transform, then joins Bullet's world, then finds
// its body and settles if static. Adding a registered collider does nothing.
void PhysicsWorld::add(Collider& collider) {
    Impl& w = *impl_;
    if (collider.slot_.index >= 0) return;
    const SlotHandle handle = w.entryPool.insert();
    const int idx = int(handle.index);
    if (idx >= int(w.entries.size())) w.entries.resize(std::size_t(idx) + 1, nullptr);
    Entry& e = *w.entryPool.get(handle);
    // This keeps the entry's address, so the pool must not move its entries as it grows.
    w.entries[idx] = &e;
    e.handle = handle;
    e.collider = &collider;
    e.mover = dynamic_cast<CharacterController*>(&collider);
    e.transform = &collider.transform();
    e.parent = e.transform->parent();
    e.serial = w.takeSerial();
    e.body = -1;
    e.object.setUserIndex(idx);
    collider.slot_.index = idx;
    e.watch = int(w.watches.size());
    Watch watch;
    watch.transform = e.transform;
    watch.parent = e.parent;
    watch.entry = idx;
    w.watches.push_back(watch);
    w.forceSync = true;
    w.syncEntry(e);
    // With a filter mask of 0 Bullet's own filter pairs it with nothing; contacts come from
    // findContacts() instead.
    w.world.addCollisionObject(&e.object, kFilterGroup, 0);
    e.inWorld = true;
    ++w.liveCount;
    e.body = w.resolveBody(collider);
    if (e.body >= 0 && !w.attachmentsDirty) w.bodies[e.body].entries.push_back(idx);
    // Needs the proxy that addCollisionObject() just made, and the body lookup above to know that
    // nothing will move the collider.
    if (e.body < 0 && !e.mover) w.settle(e);
    w.wakeAround(e);
}

void PhysicsWorld::remove(Collider& collider) {
    Impl& w = *impl_;
    const int idx = collider.slot_.index;
    if (idx < 0) return;
    Entry& e = *w.entries[idx];
    // Copied now because the entry is given back to the pool before the exits are delivered.
    const std::uint32_t serial = e.serial;
    std::vector<PairRecord> ending;
    for (PairRecord& r : w.tracked)
        if (r.alive && (r.sa == serial || r.sb == serial)) {
            r.alive = false;
            ending.push_back(r);
        }
    std::erase_if(w.touches,
                  [&](const Touch& t) { return t.actorSerial == serial || t.otherSerial == serial; });
    if (e.inWorld) w.world.removeCollisionObject(&e.object);
    e.inWorld = false;
    if (e.body >= 0) {
        std::erase(w.bodies[e.body].entries, idx);
        w.wake(e.body);
    }
    // Swap-remove the pose watch.
    const int wi = e.watch;
    w.watches[wi] = w.watches.back();
    // The watch that filled the gap must be found by its owner at the new place. If the removed
    // watch was itself the last, this writes to its own entry, which is why e.watch is cleared
    // only afterwards.
    w.entries[w.watches[wi].entry]->watch = wi;
    w.watches.pop_back();
    e.watch = -1;
    e.object.setCollisionShape(nullptr);
    w.entryPool.erase(e.handle);
    --w.liveCount;
    collider.slot_.index = -1;
    // A destroyed collider hears nothing more; a disabled one still hears that its contacts ended.
    const std::uint32_t quiet = collider.destroyed() ? serial : 0;
    if (collider.destroyed()) w.dropIgnores(collider);
    // Delivered last, from a copy: the callbacks may add or remove colliders, and by now the
    // registry no longer holds this one.
    for (const PairRecord& r : ending) w.deliver(Phase::Exit, r, quiet);
}

// Only marks the watch, so several size changes before a sync cost one rebuild. A collider outside
// the world has no watch and is left alone.
void PhysicsWorld::markShapeChanged(Collider& collider) {
    if (collider.slot_.index >= 0) {
        impl_->watches[impl_->entries[collider.slot_.index]->watch].dirty = true;
        impl_->forceSync = true;
    }
}

void PhysicsWorld::add(RigidBody& body) {
    Impl& w = *impl_;
    if (body.slot_.index >= 0) return;
    int idx;
    if (!w.freeBodies.empty()) {
        idx = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        idx = int(w.bodies.size());
        w.bodies.emplace_back();
    }
    BodyRec& rec = w.bodies[idx];
    rec.rb = &body;
    rec.serial = w.takeSerial();
    rec.entries.clear();
    rec.hasLast = false;
    rec.asleep = false;
    rec.stillSteps = 0;
    body.sleeping_ = false;
    // Set before the colliders are matched again, since resolveBody() sees only bodies with a slot
    // index. Colliders under a nearer registered body keep that one.
    body.slot_.index = idx;
    // Only the colliders below it can change hands: no full pass over the registry.
    if (!w.attachmentsDirty)
        for (Collider* c : body.gameObject().getComponentsInChildren<Collider>(true))
            if (c->slot_.index >= 0) w.reattach(c->slot_.index);
}

void PhysicsWorld::remove(RigidBody& body) {
    Impl& w = *impl_;
    const int idx = body.slot_.index;
    if (idx < 0) return;
    BodyRec& rec = w.bodies[idx];
    w.wake(idx);
    // Cleared first so that resolveBody() passes over this body. The record keeps its pointer
    // until the loop is done, because reattach() still wakes the old body.
    body.slot_.index = -1;
    // Its colliders go to the next body up, if any.
    w.orphans.assign(rec.entries.begin(), rec.entries.end());
    for (int e : w.orphans) w.reattach(e);
    rec.entries.clear();
    body.sleeping_ = false;
    rec.rb = nullptr;
    rec.serial = 0;
    w.freeBodies.push_back(idx);
}

// Walks the hierarchy instead of reading the entry, so it also answers for a collider that is not
// in the world.
RigidBody* PhysicsWorld::attachedBody(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parentObject())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->slot_.index >= 0) return rb;
    return nullptr;
}

int PhysicsWorld::colliderCount() const { return impl_->liveCount; }

// Takes in colliders without a body and those on kinematic bodies; triggers, character movers and
// colliders on dynamic bodies are left out. Poses are synced first so the triangles match the
// current transforms.
StaticGeometry PhysicsWorld::staticGeometry() {
    Impl& w = *impl_;
    w.syncAll();
    StaticGeometry out;
    for (const auto& ep : w.entries) {
        const Entry& e = *ep;
        if (!e.serial || e.mover || e.collider->isTrigger) continue;
        if (e.body >= 0 && !w.bodies[e.body].rb->isKinematic) continue;
        physics_detail::appendTriangles(e.shape, *e.collider, out);
    }
    return out;
}

// ---- components --------------------------------------------------------------------------------

StaticGeometry collectStaticGeometry() {
    Engine* eng = Engine::current();
    if (!eng) return {};
    auto* world = eng->findService<PhysicsWorld>();
    return world ? world->staticGeometry() : StaticGeometry{};
}

}  // namespace engine
