// Contacts and triggers: found once per pair per step, matched against the last step, delivered.
#include "engine/physics/physics_world_internal.h"

namespace engine {

// Keeps a hit from a motion until the next findContacts(). Serials are stored beside the indices
// because a slot may have a new owner by then. For a pair hit twice in one motion the first hit
// stays.
void PhysicsWorld::Impl::addTouch(int actor, const Swept& s, const glm::vec3& relativeVelocity) {
    const Entry& a = *entries[actor];
    const Entry& o = *entries[s.entry];
    // One motion appends its touches together: looking back over them is enough to keep one per pair.
    for (auto it = touches.rbegin(); it != touches.rend() && it->actorSerial == a.serial; ++it)
        if (it->otherSerial == o.serial) return;
    // Moves made while no fixed step runs (time scale 0) must not grow the list without end.
    if (touches.size() >= kMaxTouches) return;
    touches.push_back({actor, s.entry, a.serial, o.serial, s.point, s.normal, relativeVelocity});
}

// upTo is the part of the motion that counts: with 0.4, a hit at 0.7 is dropped. The list is
// emptied either way, ready for the next sweep.
void PhysicsWorld::Impl::keepSwept(int actor, float upTo, const glm::vec3& actorVelocity) {
    for (const Swept& s : swept)
        if (s.fraction <= upTo) addTouch(actor, s, velocityOf(*entries[s.entry]) - actorVelocity);
    swept.clear();
}

// Merges one contact into the pair's single record for this step. Whoever reports the pair first
// becomes side A, and later reports from the other side are turned round to match. This relies on
// pairKey() giving the same key in both orders.
void PhysicsWorld::Impl::addPair(int ia, int ib, bool trigger, const ContactPoint& cp,
                                 const glm::vec3& relativeVelocity, bool impact) {
    const Entry& a = *entries[ia];
    const Entry& b = *entries[ib];
    const std::uint64_t key = pairKey(a.serial, b.serial);
    int k = buildIndex.find(key);
    if (k < 0) {
        k = int(building.size());
        PairRecord r;
        r.key = key;
        r.ea = ia;
        r.eb = ib;
        r.sa = a.serial;
        r.sb = b.serial;
        r.ca = a.collider;
        r.cb = b.collider;
        r.trigger = trigger;
        r.relativeVelocity = relativeVelocity;
        auto bodyOf = [&](const Entry& e, Ref<RigidBody>& ref, SlotHandle& obj) {
            if (e.body < 0) return;
            RigidBody* rb = bodies[e.body].rb;
            ref = rb;
            // Set only when the body sits on another object than the collider; otherwise deliver()
            // would tell the same object twice.
            if (&rb->gameObject() != &e.collider->gameObject()) obj = rb->gameObject().handle();
        };
        bodyOf(a, r.ba, r.bodyObjectA);
        bodyOf(b, r.bb, r.bodyObjectB);
        pushBuilding(r);
    }
    // Taken only after the push, which may move the vector's storage.
    PairRecord& r = building[k];
    const bool flip = r.ea != ia;
    ContactPoint c = cp;
    // If the record was made as (3, 7) with normal (0, 1, 0), a report as (7, 3) carries (0, -1,
    // 0) and is turned back.
    if (flip) c.normal = -c.normal;
    const glm::vec3 rv = flip ? -relativeVelocity : relativeVelocity;
    // Contacts beyond the fourth are dropped, but the impact and trigger flags below are still
    // updated.
    if (r.contactCount < Collision::kMaxContacts) r.contacts[r.contactCount++] = c;
    // The first impact replaces the velocity measured in the search, and later ones leave it
    // alone.
    if (impact && !r.impact) {
        r.relativeVelocity = rv;
        r.impact = true;
    }
    r.trigger = r.trigger || trigger;
}

// Triggers pair up whatever the roles. A solid pair needs a dynamic body or a mover on at least
// one side, so kinematic against static or kinematic against kinematic gives no contact.
bool PhysicsWorld::Impl::pairAllowed(const Entry& x, const Entry& y, Role rx, bool trigger) const {
    if (x.body >= 0 && x.body == y.body) return false;
    if (layersIgnored(x.layer(), y.layer())) return false;
    if (pairIgnored(x, y)) return false;
    if (trigger) return true;
    if (rx == Role::Dynamic || rx == Role::Mover) return true;
    const Role ry = role(y);
    return ry == Role::Dynamic || ry == Role::Mover;
}

void PhysicsWorld::Impl::pushBuilding(const PairRecord& r) {
    building.push_back(r);
    // A refused insert means the index is too small: it is reset for twice the records, 64
    // becoming 128, and filled again, the new record included.
    if (!buildIndex.insert(r.key, int(building.size()) - 1)) {
        buildIndex.reset(building.size() * 2);
        for (int i = 0; i < int(building.size()); ++i) buildIndex.insert(building[i].key, i);
    }
}

// findContacts() does not search from sleeping bodies, so without this a body that falls asleep on
// the floor would get an exit. Last step's record is carried over instead and becomes a stay.
void PhysicsWorld::Impl::keepSleepersPairs() {
    auto asleep = [&](const Entry& e) { return e.body >= 0 && bodies[e.body].asleep; };
    for (const PairRecord& r : tracked) {
        if (!r.alive) continue;
        const Entry& a = *entries[r.ea];
        const Entry& b = *entries[r.eb];
        if (a.serial != r.sa || b.serial != r.sb) continue;
        const bool sa = asleep(a), sb = asleep(b);
        // A pair with an awake actor on one side is found afresh from that side.
        if (!(sa || sb) || !(sa || role(a) == Role::Static) || !(sb || role(b) == Role::Static)) continue;
        if (!pairAllowed(a, b, role(a), r.trigger)) continue;
        PairRecord kept = r;
        kept.impact = false;
        pushBuilding(kept);
    }
}

// Builds this step's pairs in three passes (search, sleepers, recorded touches), compares them
// with last step's to queue events, then makes them the tracked set. No callback runs here.
void PhysicsWorld::Impl::findContacts() {
    building.clear();
    buildIndex.reset(tracked.size() + touches.size());
    for (int i = 0; i < int(entries.size()); ++i) {
        const Entry& x = *entries[i];
        // A non-convex collider is never the searching side; its pairs are found from the convex
        // collider that meets it.
        if (!x.serial || x.empty || !x.convex()) continue;
        const Role rx = role(x);
        if (rx == Role::Static) continue;
        if (x.body >= 0 && bodies[x.body].asleep) continue;  // its pairs are kept below
        // A mover's skin width widens its reach, a negative one counting as 0.
        const float tol =
            rx == Role::Mover ? std::max(0.0f, x.mover->skinWidth) + kContactOffset : kContactOffset;
        // A body moved this step reuses what it gathered for its motion: any other body it may now
        // touch moved later and finds it from its own side.
        std::span<const int> near;
        if (rx != Role::Dynamic || !nearOf(x, near)) {
            btVector3 lo, hi;
            x.object.getCollisionShape()->getAabb(x.object.getWorldTransform(), lo, hi);
            const btVector3 grow(tol, tol, tol);
            gatherAabb(lo - grow, hi + grow, contactCandidates);
            near = contactCandidates;
        }
        const glm::vec3 vx = velocityOf(x);
        for (int j : near) {
            if (j == i) continue;
            const Entry& y = *entries[j];
            if (!y.serial || y.empty) continue;
            const bool trigger = x.trigger() || y.trigger();
            if (!pairAllowed(x, y, rx, trigger)) continue;
            // Solid pairs count as touching within the tolerance, while a trigger needs a gap of
            // zero or less.
            const float limit = trigger ? 0.0f : tol;
            const Closest c = closestOf(x, y, limit);
            if (!c.valid || c.distance > limit) continue;
            addPair(i, j, trigger, {c.pointOnB, c.normal, c.distance}, velocityOf(y) - vx, false);
        }
    }
    keepSleepersPairs();
    // These count even if the two have parted since, so a quick bounce within a step is still
    // reported. A serial mismatch means the slot has changed hands and the touch is dropped.
    for (const Touch& t : touches) {
        if (t.actor >= int(entries.size()) || t.other >= int(entries.size())) continue;
        const Entry& x = *entries[t.actor];
        const Entry& y = *entries[t.other];
        if (x.serial != t.actorSerial || y.serial != t.otherSerial) continue;
        const bool trigger = x.trigger() || y.trigger();
        if (!pairAllowed(x, y, role(x), trigger)) continue;
        addPair(t.actor, t.other, trigger, {t.point, t.normal, 0.0f}, t.relativeVelocity, true);
    }
    touches.clear();

    prevIndex.reset(tracked.size());
    for (int k = 0; k < int(tracked.size()); ++k) {
        tracked[k].matched = false;
        // Dead records are left out, so a pair that ended between steps and touches again is an
        // enter, not a stay.
        if (tracked[k].alive) prevIndex.insert(tracked[k].key, k);
    }
    events.clear();
    exits.clear();
    for (int k = 0; k < int(building.size()); ++k) {
        const int p = prevIndex.find(building[k].key);
        if (p >= 0) tracked[p].matched = true;
        events.push_back({p >= 0 ? Phase::Stay : Phase::Enter, k});
        // Only an enter wakes it. Lasting contacts would otherwise wake a resting body at every
        // step.
        if (p < 0)  // something new touches a sleeper: it wakes for the next step
            for (const int e : {building[k].ea, building[k].eb})
                if (const int body = entries[e]->body; body >= 0 && bodies[body].asleep) wake(body);
    }
    for (const PairRecord& r : tracked)
        if (r.alive && !r.matched) {
            exits.push_back(r);
            events.push_back({Phase::Exit, int(exits.size()) - 1});
        }
    // Enter and stay events hold indices into building, which are valid in tracked from here on.
    // Exits were copied to their own list because their old records are cleared at the next
    // search.
    std::swap(tracked, building);
}

void PhysicsWorld::Impl::deliverEvents() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event ev = events[i];
        if (ev.phase == Phase::Exit) {
            deliver(Phase::Exit, exits[ev.index], 0);
        } else if (tracked[ev.index].alive) {
            deliver(ev.phase, tracked[ev.index], 0);
        }
    }
    events.clear();
}

// ---- delivery ----------------------------------------------------------------------------------

namespace {
template <class Fn>
void forReceivers(SlotHandle objectHandle, Fn&& fn) {
    // Re-resolved on each call: a callback may deactivate or destroy the object.
    for (std::size_t i = 0;; ++i) {
        // Walking by index and reading the list anew each time also copes with a callback that
        // adds components and so moves the list's storage.
        GameObject* o = Engine::get().object(objectHandle);
        if (!o || !o->activeInHierarchy()) return;
        const auto& comps = o->components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->destroyed()) fn(*c);
    }
}

void sendTrigger(Phase phase, Component& c, Collider& other) {
    switch (phase) {
        case Phase::Enter:
            c.onTriggerEnter(other);
            break;
        case Phase::Stay:
            c.onTriggerStay(other);
            break;
        case Phase::Exit:
            c.onTriggerExit(other);
            break;
    }
}

void sendCollision(Phase phase, Component& c, const Collision& col) {
    switch (phase) {
        case Phase::Enter:
            c.onCollisionEnter(col);
            break;
        case Phase::Stay:
            c.onCollisionStay(col);
            break;
        case Phase::Exit:
            c.onCollisionExit(col);
            break;
    }
}
}  // namespace

// Tells side A, then side B, each seeing the other as the opposite collider. Serials are never 0,
// so a quietSerial of 0 silences nobody.
void PhysicsWorld::Impl::deliver(Phase phase, const PairRecord& r, std::uint32_t quietSerial) {
    for (int side = 0; side < 2; ++side) {
        // Works because r refers to the record in tracked itself, where remove() clears the flag.
        // Exits go on, since remove() sends them from records already marked dead.
        if (!r.alive && phase != Phase::Exit) return;  // a callback ended the pair
        const bool isA = side == 0;
        if ((isA ? r.sa : r.sb) == quietSerial) continue;
        Collider* self = (isA ? r.ca : r.cb).get();
        Collider* other = (isA ? r.cb : r.ca).get();
        if (!self || !other) continue;
        const SlotHandle selfObject = self->gameObject().handle();
        const SlotHandle bodyObject = isA ? r.bodyObjectA : r.bodyObjectB;
        if (r.trigger) {
            auto send = [&](Component& c) {
                // Looked up again for each component, as an earlier callback may have destroyed
                // the other collider.
                if (Collider* o = (isA ? r.cb : r.ca).get()) sendTrigger(phase, c, *o);
            };
            forReceivers(selfObject, send);
            if (!bodyObject.isNull()) forReceivers(bodyObject, send);
            continue;
        }
        Collision col;
        col.collider = isA ? r.cb : r.ca;
        col.thisCollider = isA ? r.ca : r.cb;
        col.rigidbody = isA ? r.bb : r.ba;
        // Records are stored from A's view, so B gets velocity and normals reversed: (0, 1, 0) for
        // A is (0, -1, 0) for B.
        col.relativeVelocity = isA ? r.relativeVelocity : -r.relativeVelocity;
        col.contactCount = r.contactCount;
        for (int i = 0; i < r.contactCount; ++i) {
            col.contacts[i] = r.contacts[i];
            if (!isA) col.contacts[i].normal = -col.contacts[i].normal;
        }
        auto send = [&](Component& c) { sendCollision(phase, c, col); };
        forReceivers(selfObject, send);
        if (!bodyObject.isNull()) forReceivers(bodyObject, send);
    }
}

}  // namespace engine
