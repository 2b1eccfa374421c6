// Rigid bodies through a fixed step: swept motion, sliding and depenetration.
#include "engine/physics/physics_world_internal.h"

namespace engine {

// Finds the first solid a moving sphere meets. Each candidate is cast against directly, except
// meshes, which go through the convex cast. Triggers, and everything when passThrough is set, are
// kept in `swept` and never block. `best` is written only when the result is true.
bool PhysicsWorld::Impl::sweepSphere(const Entry& x, const btTransform& from, const glm::vec3& motion,
                                     const Rules& f, bool passThrough, Swept& best) {
    const float len = glm::length(motion);
    // Written as a negated comparison so that a NaN length stops here too, along with motions too
    // short to give a direction.
    if (!(len > 1e-9f)) return false;
    const glm::vec3 dir = motion / len;
    const glm::vec3 origin = gl(from.getOrigin());
    const float r = x.shape.radius;
    const btTransform to(from.getBasis(), from.getOrigin() + bt(motion));
    std::span<const int> near;
    // The list gathered for this step serves when it is still current; otherwise a box around the
    // whole path, grown by the radius, is searched.
    if (!nearOf(x, near)) {
        gatherAabb(bt(glm::min(origin, origin + motion) - glm::vec3(r)),
                   bt(glm::max(origin, origin + motion) + glm::vec3(r)), sweepCandidates);
        near = sweepCandidates;
    }
    bool hasSolid = false;
    for (int j : near) {
        if (!accepts(j, f)) continue;
        const Entry& y = *entries[j];
        const WorldShape& s = y.shape;
        CastHit h;
        CastOutcome oc = castAgainst(origin, dir, len, r, s, h);
        if (s.type == ColliderType::Mesh) {
            CastRecord rec;
            if (!convexCastOnto(x.convexShape(), from, to, y, dir, len, rec)) continue;
            h.distance = rec.distance;
            h.normal = rec.normal;
            oc = CastOutcome::Hit;
        }
        // The fraction of 0 stands for a sphere that already touches at the start; only a real hit
        // replaces it.
        Swept hit{j, 0, glm::vec3(0.0f), glm::vec3(0.0f)};
        if (oc == CastOutcome::Hit) {
            // A hit 0.5 along a motion of length 2 has fraction 0.25. The contact point is the
            // sphere's centre at that moment, moved back by one radius against the normal.
            hit.fraction = std::clamp(h.distance / len, 0.0f, 1.0f);
            hit.normal = h.normal;
            hit.point = origin + dir * h.distance - h.normal * r;
        } else if (oc == CastOutcome::StartsInside) {
            // Touching or overlapping at the start: it blocks only a motion that goes further in.
            Separation sep;
            // The normal points from the shape towards the sphere, so a dot product of zero or
            // more means sliding along or moving away. Without this test a resting sphere could
            // not leave the surface it touches.
            if (!sphereSeparation(origin, r, s, sep) || glm::dot(sep.normal, dir) >= 0) continue;
            hit.normal = sep.normal;
            hit.point = sep.point;
        } else {
            continue;
        }
        if (passThrough || y.trigger()) {
            keepPassed(hit);
        } else if (!hasSolid || hit.fraction < best.fraction) {
            hasSolid = true;
            best = hit;
        }
    }
    return hasSolid;
}

// A collider can be reported several times in one sweep; one record per collider is kept, the
// earliest.
void PhysicsWorld::Impl::keepPassed(const Swept& s) {
    for (Swept& p : swept)
        if (p.entry == s.entry) {
            if (s.fraction < p.fraction) p = s;
            return;
        }
    swept.push_back(s);
}

// Passed colliders are appended to `swept`, which is not cleared here: the caller empties it
// before and reads it after. As in sweepSphere(), `best` is written only when a solid was hit.
bool PhysicsWorld::Impl::sweep(const Entry& x, const btTransform& from, const glm::vec3& motion,
                               const Rules& f, bool passThrough, Swept& best) {
    // A sphere's own maths are exact and skip the generic sweep; the mover's capsule and other shapes
    // take the generic one.
    if (x.shape.type == ColliderType::Sphere && !x.mover)
        return sweepSphere(x, from, motion, f, passThrough, best);
    struct Cb : btCollisionWorld::ConvexResultCallback {
        Impl* w;
        const Rules* filter;
        bool passThrough;
        bool hasSolid = false;
        Swept solid;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return w->accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex(),
                              *filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const int idx = r.m_hitCollisionObject->getUserIndex();
            const btVector3 n =
                normalInWorld ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A zero normal is kept as it is, since normalising it would divide by zero; the end
            // of sweep() replaces it.
            Swept s{idx, r.m_hitFraction, gl(r.m_hitPointLocal), gl(n.length2() > 0 ? n.normalized() : n)};
            if (passThrough || w->entries[idx]->trigger()) {
                w->keepPassed(s);
                // Returning the fraction unchanged keeps the sweep at its full reach, so that a
                // trigger does not hide the solid behind it.
                return m_closestHitFraction;
            }
            if (!hasSolid || s.fraction < solid.fraction) {
                hasSolid = true;
                solid = s;
                // Shortening the reach lets Bullet skip what lies beyond this solid.
                m_closestHitFraction = s.fraction;
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.w = this;
    cb.filter = &f;
    cb.passThrough = passThrough;
    const btTransform to(from.getBasis(), from.getOrigin() + bt(motion));
    world.convexSweepTest(x.convexShape(), from, to, cb, 0);
    if (!cb.hasSolid) return false;
    best = cb.solid;
    // A hit always faces the motion.
    if (glm::dot(best.normal, motion) > 0) best.normal = -best.normal;
    // With no usable normal, the reverse of the motion stands in: moving by (0, -2, 0) gives (0,
    // 1, 0).
    if (glm::length(best.normal) < 1e-6f) best.normal = -glm::normalize(motion);
    return true;
}

Rules PhysicsWorld::Impl::bodyFilter(int bodyIndex, const Entry& x) const {
    Rules f;
    // A body's colliders are fixed to each other, so its own are left out of what it can hit.
    f.excludeBody = bodyIndex;
    f.matrixLayer = x.layer();
    f.pairWith = x.object.getUserIndex();
    return f;
}

void PhysicsWorld::Impl::freeze(const RigidBody& rb, glm::vec3& v) const {
    if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionX)) v.x = 0;
    if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionY)) v.y = 0;
    if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionZ)) v.z = 0;
}

// Records what a body passes through when nothing can stop it: a kinematic move, or a body without
// solid convex colliders. The caller moves the transform afterwards, since the sweep starts from
// the old pose.
void PhysicsWorld::Impl::sweepPassage(int bodyIndex, const glm::vec3& motion, const glm::vec3& velocity) {
    if (glm::length(motion) < 1e-7f) return;
    for (int idx : bodies[bodyIndex].entries) {
        const Entry& x = *entries[idx];
        if (!x.convex()) continue;
        swept.clear();
        // Nothing blocks this move: a solid collider looks for triggers only, so that no solid
        // cuts the sweep short; a trigger collider hears everything.
        Rules f = bodyFilter(bodyIndex, x);
        f.onlyTriggers = !x.trigger();
        Swept ignore;
        sweep(x, x.object.getWorldTransform(), motion, f, x.trigger(), ignore);
        keepSwept(idx, 1.0f, velocity);
    }
}

// Moves the body by sweep and slide. Each round sweeps all its convex colliders, stops just short
// of the earliest solid, then clips both the velocity and the motion left against the planes met
// so far. A motion of (0.3, -0.4, 0) that meets a floor halfway has about (0.15, -0.2, 0) left, of
// which clipping removes the downward part. `v` comes back as the velocity after the slides.
void PhysicsWorld::Impl::moveDynamic(int bodyIndex, glm::vec3& v, float dt) {
    BodyRec& rec = bodies[bodyIndex];
    RigidBody& rb = *rec.rb;
    Transform& t = rb.transform();
    glm::vec3 remaining = v * dt;
    glm::vec3 offset(0.0f);
    std::array<glm::vec3, kBodySlideIterations> planes{};
    int planeCount = 0;
    bool anySolid = false;
    for (int idx : rec.entries) anySolid = anySolid || (entries[idx]->convex() && !entries[idx]->trigger());
    if (!anySolid) {
        sweepPassage(bodyIndex, remaining, v);
        t.setPosition(t.position() + remaining);
        return;
    }
    for (int it = 0; it < kBodySlideIterations; ++it) {
        const float len = glm::length(remaining);
        if (len < 1e-7f) break;
        const glm::vec3 dir = remaining / len;
        Swept best;
        int bestActor = -1;
        swept.clear();
        struct Pass {
            int actor;
            Swept s;
        };
        std::array<Pass, 16> passes{};
        int passCount = 0;
        for (int idx : rec.entries) {
            const Entry& x = *entries[idx];
            if (!x.convex()) continue;
            btTransform from = x.object.getWorldTransform();
            // The colliders stay at their starting pose during the loop, so the distance covered
            // in earlier rounds is added here; the transform is written once, at the end.
            from.setOrigin(from.getOrigin() + bt(offset));
            Swept hit;
            const bool blocked = sweep(x, from, remaining, bodyFilter(bodyIndex, x), x.trigger(), hit);
            // Copied out with the collider that made them, because the next collider's sweep
            // reuses `swept`. One round holds up to 16.
            for (const Swept& s : swept)
                if (passCount < int(passes.size())) passes[passCount++] = {idx, s};
            swept.clear();
            // The earliest hit among the body's colliders stops the body as a whole.
            if (blocked && !x.trigger() && (bestActor < 0 || hit.fraction < best.fraction)) {
                best = hit;
                bestActor = idx;
            }
        }
        // Only what lies before the stop was really passed: with a solid at 0.4, a trigger at 0.7
        // is not touched in this round.
        const float upTo = bestActor >= 0 ? best.fraction : 1.0f;
        for (int i = 0; i < passCount; ++i)
            if (passes[i].s.fraction <= upTo)
                addTouch(passes[i].actor, passes[i].s, velocityOf(*entries[passes[i].s.entry]) - v);
        if (bestActor < 0) {
            offset += remaining;
            break;
        }
        // Stops kBodySkin short of the surface, so that the next sweep does not start in contact.
        // The clamp keeps a hit closer than the skin from moving the body backwards.
        const float advance = std::clamp(best.fraction * len - kBodySkin, 0.0f, len);
        offset += dir * advance;
        // Must come before the clipping, so that the touch carries the speed of impact and not
        // what is left after it.
        addTouch(bestActor, best, velocityOf(*entries[best.entry]) - v);
        // Planes from earlier rounds stay active, so that sliding off one wall does not lead back
        // into another.
        if (planeCount < int(planes.size())) planes[planeCount++] = best.normal;
        const std::span<const glm::vec3> active(planes.data(), planeCount);
        v = clipAgainstPlanes(v, active);
        // Clipping against a slanted plane can bring back motion on a frozen axis, so the axes are
        // cleared again, for the velocity here and for the motion below.
        freeze(rb, v);
        remaining = clipAgainstPlanes(dir * (len - advance), active);
        freeze(rb, remaining);
    }
    t.setPosition(t.position() + offset);
}

// Pushes the body out of solids it still overlaps, in at most two passes. Each collider settles
// one overlap per pass, because the push makes its other measurements stale; the body is synced
// before the next collider is measured.
void PhysicsWorld::Impl::depenetrate(int bodyIndex, glm::vec3& v) {
    BodyRec& rec = bodies[bodyIndex];
    Transform& t = rec.rb->transform();
    for (int pass = 0; pass < 2; ++pass) {
        bool moved = false;
        for (int idx : rec.entries) {
            const Entry& x = *entries[idx];
            if (!x.convex() || x.trigger()) continue;
            std::span<const int> near;
            if (!nearOf(x, near)) {
                btVector3 lo, hi;
                x.object.getCollisionShape()->getAabb(x.object.getWorldTransform(), lo, hi);
                gatherAabb(lo, hi, contactCandidates);
                near = contactCandidates;
            }
            Rules f = bodyFilter(bodyIndex, x);
            f.triggers = false;
            for (int j : near) {
                if (!accepts(j, f)) continue;
                const Closest c = closestOf(x, *entries[j], 0);
                // A negative distance is an overlap. One within kPenetrationSlop is left alone, so
                // that resting contacts are not pushed apart at every step.
                if (!c.valid || c.distance > -kPenetrationSlop) continue;
                const glm::vec3 push = c.normal * (-c.distance);
                t.setPosition(t.position() + push);
                // Pushed further than the gathered reach allows for: the contact pass gathers afresh.
                if (-c.distance > kNearSlack)
                    for (int e : rec.entries) entries[e]->nearStep = 0;
                // Only the speed into the surface is removed: (2, -3, 0) against the normal (0, 1,
                // 0) becomes (2, 0, 0), while a body already moving out keeps its speed.
                const float into = glm::dot(v, c.normal);
                if (into < 0) v -= c.normal * into;
                moved = true;
                syncBody(rec);
                break;
            }
        }
        if (!moved) break;
    }
}

// Runs one body through a step: rotation target, then either the kinematic move or forces, sweep,
// spin and depenetration, and last the measured velocity and the count of still steps.
void PhysicsWorld::Impl::integrate(int bodyIndex, float dt, const glm::vec3& gravity) {
    BodyRec& rec = bodies[bodyIndex];
    RigidBody& rb = *rec.rb;
    Transform& t = rb.transform();
    // Measured from where the last step ended, so a position set between steps counts as motion
    // too.
    const glm::vec3 start = rec.hasLast ? rec.lastPosition : t.position();
    if (rb.hasRotationTarget_) {
        t.setRotation(rb.rotationTarget_);
        rb.hasRotationTarget_ = false;
    }
    if (rb.isKinematic) {
        // Forces do not move a kinematic body; they are dropped so that they do not act later if
        // it becomes dynamic.
        rb.pendingAcceleration_ = glm::vec3(0.0f);
        if (rb.hasMoveTarget_) {
            rb.hasMoveTarget_ = false;
            // Brings the colliders to the new rotation before they are swept.
            syncBody(rec);
            const glm::vec3 motion = rb.moveTarget_ - t.position();
            sweepPassage(bodyIndex, motion, dt > 0 ? motion / dt : glm::vec3(0.0f));
            t.setPosition(rb.moveTarget_);
        }
        syncBody(rec);
    } else {
        if (rb.hasMoveTarget_) {
            rb.hasMoveTarget_ = false;
            // A dynamic body jumps to its target without a sweep; only the motion from its
            // velocity is swept.
            t.setPosition(rb.moveTarget_);
        }
        glm::vec3 v = rb.velocity;
        if (rb.useGravity) v += gravity * dt;
        v += rb.pendingAcceleration_ * dt;
        rb.pendingAcceleration_ = glm::vec3(0.0f);
        // Dividing instead of subtracting means that strong drag can never reverse the velocity: a
        // drag of 2 over 0.02 s scales it by 1 / 1.04, about 0.96.
        if (rb.drag > 0) v *= 1.0f / (1.0f + rb.drag * dt);
        freeze(rb, v);
        syncBody(rec);
        // Needs the synced pose. The reach covers the full path plus kNearSlack, so the slide
        // rounds and small pushes can share one search.
        gatherNear(rec, glm::length(v) * dt + kNearSlack);
        moveDynamic(bodyIndex, v, dt);

        glm::vec3 w = rb.angularVelocity;
        if (rb.angularDrag > 0) w *= 1.0f / (1.0f + rb.angularDrag * dt);
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezeRotationX)) w.x = 0;
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezeRotationY)) w.y = 0;
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezeRotationZ)) w.z = 0;
        rb.angularVelocity = w;
        if (glm::dot(w, w) > 0) {
            const glm::quat q = t.rotation();
            const glm::quat spin(0, w.x, w.y, w.z);
            // Adds half the spin times the rotation, a first-order step, then normalises because
            // the sum is no longer of unit length.
            t.setRotation(glm::normalize(q + (spin * q) * (0.5f * dt)));
        }
        syncBody(rec);
        // Comes after the spin, which is not swept and may turn a collider into a solid.
        depenetrate(bodyIndex, v);  // which syncs after each push
        rb.velocity = v;
    }
    const glm::vec3 end = t.position();
    // Taken from the distance really covered, so it includes slides, pushes and jumps, unlike
    // rb.velocity.
    rb.pointVelocity_ = dt > 0 ? (end - start) / dt : glm::vec3(0.0f);
    rec.lastPosition = end;
    rec.hasLast = true;
    // Distance and both speeds must all be small, and one step that fails sets the count back to
    // zero. A kinematic body never counts as still.
    const bool still = !rb.isKinematic && glm::length(end - start) < kSleepDistance &&
                       glm::length(rb.velocity) < kSleepSpeed &&
                       glm::length(rb.angularVelocity) < kSleepSpeed;
    rec.stillSteps = still ? rec.stillSteps + 1 : 0;
}

void PhysicsWorld::Impl::gatherNear(BodyRec& rec, float reach) {
    for (int idx : rec.entries) {
        Entry& x = *entries[idx];
        if (!x.convex()) continue;
        btVector3 lo, hi;
        x.object.getCollisionShape()->getAabb(x.object.getWorldTransform(), lo, hi);
        const btVector3 grow(reach, reach, reach);
        gatherAabb(lo - grow, hi + grow, sweepCandidates);
        // The lists lie end to end in stepCandidates; each collider keeps an offset and a count,
        // which stay good when the vector grows.
        x.near = int(stepCandidates.size());
        x.nearCount = int(sweepCandidates.size());
        x.nearStep = stepStamp;
        stepCandidates.insert(stepCandidates.end(), sweepCandidates.begin(), sweepCandidates.end());
    }
}

bool PhysicsWorld::Impl::nearOf(const Entry& e, std::span<const int>& out) const {
    // A stamp from another step, or the 0 set by depenetrate(), makes the caller search afresh.
    if (e.nearStep != stepStamp || stepStamp == 0) return false;
    out = std::span<const int>(stepCandidates).subspan(std::size_t(e.near), std::size_t(e.nearCount));
    return true;
}

// Resets the still count even for a body that is awake, so any call puts off its next sleep.
void PhysicsWorld::Impl::wake(int bodyIndex) {
    BodyRec& rec = bodies[bodyIndex];
    rec.stillSteps = 0;
    if (!rec.asleep) return;
    rec.asleep = false;
    --sleepers;
    rec.rb->sleeping_ = false;
    rec.hasLast = false;  // what moved it while asleep is not this step's motion
}

void PhysicsWorld::Impl::wakeAround(const Entry& e) {
    if (sleepers == 0) return;
    btVector3 lo, hi;
    e.object.getCollisionShape()->getAabb(e.object.getWorldTransform(), lo, hi);
    const btVector3 grow(kContactOffset, kContactOffset, kContactOffset);
    gatherAabb(lo - grow, hi + grow, contactCandidates);
    // A negative body index marks a collider without a rigid body, which has nothing to wake.
    for (int j : contactCandidates)
        if (const int body = entries[j]->body; body >= 0 && bodies[body].asleep) wake(body);
}

// Wakes sleepers whose surroundings or own state changed. checkMark holds the pose change count
// already seen, so a collider counts as moved only when its change id is higher.
void PhysicsWorld::Impl::wakeCheck(const glm::vec3& gravity) {
    const bool gravityChanged = gravity != sleepGravity;
    sleepGravity = gravity;
    for (int i = 0; i < int(bodies.size()) && sleepers > 0; ++i) {
        BodyRec& rec = bodies[i];
        if (!rec.rb || !rec.asleep) continue;
        const RigidBody& rb = *rec.rb;
        bool woken = gravityChanged || rb.wakeRequested_ || rb.isKinematic || rb.hasMoveTarget_ ||
                     rb.hasRotationTarget_ || rb.velocity != glm::vec3(0.0f) ||
                     rb.angularVelocity != glm::vec3(0.0f) || rb.pendingAcceleration_ != glm::vec3(0.0f);
        for (int idx : rec.entries) woken = woken || watches[entries[idx]->watch].changeId > rec.checkMark;
        for (const auto& [idx, serial] : rec.partners) {
            if (woken) break;
            const Entry& p = *entries[idx];
            // A different serial means that the entry no longer holds the collider the body fell
            // asleep against.
            woken = p.serial != serial || watches[p.watch].changeId > rec.checkMark;
        }
        rec.rb->wakeRequested_ = false;
        if (woken)
            wake(i);
        else
            rec.checkMark = poseChanges;
    }
}

void PhysicsWorld::Impl::fallAsleep(bool allowed) {
    bool any = false;
    for (BodyRec& rec : bodies) {
        if (!rec.rb || rec.asleep) continue;
        // When sleep is not allowed the still counts are kept, so a body that has waited long
        // enough can sleep as soon as it is.
        if (!allowed || rec.stillSteps < kStepsToSleep) continue;
        RigidBody& rb = *rec.rb;
        rec.asleep = true;
        ++sleepers;
        rb.sleeping_ = true;
        // Cleared fully, since wakeCheck() takes any velocity other than zero as a reason to wake.
        rb.velocity = glm::vec3(0.0f);
        rb.angularVelocity = glm::vec3(0.0f);
        rb.pointVelocity_ = glm::vec3(0.0f);
        rec.checkMark = poseChanges;
        rec.partners.clear();
        for (int idx : rec.entries) settle(*entries[idx]);
        any = true;
    }
    if (!any) return;
    // What each new sleeper touches now: a change to any of them wakes it.
    for (const PairRecord& r : tracked) {
        if (!r.alive) continue;
        const Entry& a = *entries[r.ea];
        const Entry& b = *entries[r.eb];
        // Both sides of a pair are looked at, so two bodies asleep against each other each list
        // the other. The serial is stored to notice a replaced collider.
        if (a.body >= 0 && bodies[a.body].asleep && bodies[a.body].checkMark == poseChanges)
            bodies[a.body].partners.emplace_back(r.eb, r.sb);
        if (b.body >= 0 && bodies[b.body].asleep && bodies[b.body].checkMark == poseChanges)
            bodies[b.body].partners.emplace_back(r.ea, r.sa);
    }
}

}  // namespace engine
