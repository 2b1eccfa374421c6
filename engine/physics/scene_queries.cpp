// Casts and overlaps against the registered colliders.
#include "engine/physics/physics_world_internal.h"

namespace engine {

// Settles a call's options into the form accepts() is given. UseGlobal defers to the world's own
// trigger setting, passed in by the caller.
Rules PhysicsWorld::Impl::queryRules(const QueryOptions& o, bool globalHitsTriggers) {
    Rules f;
    f.mask = static_cast<unsigned>(o.layerMask);
    f.triggers = o.triggers == QueryTriggerInteraction::Collide ||
                 (o.triggers == QueryTriggerInteraction::UseGlobal && globalHitsTriggers);
    // Keeps the address of the caller's filter, so the rules must not outlive the options they
    // were made from.
    if (o.filter) f.filter = &o.filter;
    return f;
}

// Collects at most one record per accepted collider, unsorted; the public casts order them. The
// candidates list is shared by the queries, which is one reason a filter must not run another
// query: it would change the list being walked here.
void PhysicsWorld::Impl::cast(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                              const Rules& f, std::vector<CastRecord>& out) {
    out.clear();
    const float dirLen = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. A zero direction or a negative
    // distance leaves the output empty. An infinite maxDistance passes and is cut to
    // kMaxQueryDistance below.
    if (!(dirLen > 1e-12f) || !std::isfinite(dirLen) || !(maxDistance >= 0)) return;
    const glm::vec3 dir = direction / dirLen;
    const float range = std::min(maxDistance, Physics::kMaxQueryDistance);
    // The slack belongs to the accepted range: hits are tested against reach and not cut back to
    // range afterwards.
    const float reach = range + kRangeSlack;
    if (shape.kind == QueryShape::Kind::Box || shape.kind == QueryShape::Kind::Capsule) {
        castConvex(PreparedShape(shape), dir, reach, f, out);
        return;
    }
    const glm::vec3 origin = shape.center;
    const float radius = shape.kind == QueryShape::Kind::Sphere ? size(shape.radius) : 0.0f;
    const btVector3 from = bt(origin), to = bt(origin + dir * reach);
    if (reach <= kShortCast) {
        // A short cast (a bullet's path over one frame) is found faster by the box around it than by
        // walking the tree along the ray.
        const glm::vec3 end = origin + dir * reach;
        // Min and max of the two ends give an ordered box for any direction, and the radius widens
        // it to hold the whole swept sphere. From x = 2 to x = -1 with radius 0.5 it spans -1.5 to
        // 2.5.
        gatherAabb(bt(glm::min(origin, end) - glm::vec3(radius)),
                   bt(glm::max(origin, end) + glm::vec3(radius)), candidates);
    } else {
        candidates.clear();
        RayGather g(from, to, candidates);
        broadphase.rayTest(from, to, g, btVector3(-radius, -radius, -radius),
                           btVector3(radius, radius, radius));
    }
    for (int idx : candidates) {
        // Asked before any shape test, since the filter's contract promises that order. The
        // candidates come from bounding boxes only, so the exact test must still follow.
        if (!accepts(idx, f)) continue;
        const Entry& e = *entries[idx];
        const WorldShape& s = e.shape;
        CastRecord rec;
        if (s.type == ColliderType::Mesh) {
            if (castMesh(e, origin, dir, reach, radius, rec)) {
                rec.entry = idx;
                out.push_back(rec);
            }
            continue;
        }
        CastHit h;
        // StartsInside is dropped along with Miss: a collider the sphere already touches at its
        // start is not reported, but those beyond it still are.
        if (castAgainst(origin, dir, reach, radius, s, h) != CastOutcome::Hit) continue;
        rec.distance = h.distance;
        rec.normal = h.normal;
        // The sphere's centre stops one radius short of the surface, so stepping back against the
        // normal gives the contact point. With radius 0.5 and a wall at x = 3, a cast along +x
        // from 0 has distance 2.5, normal -x and point x = 3.
        rec.point = origin + dir * h.distance - h.normal * radius;
        rec.entry = idx;
        out.push_back(rec);
    }
}

// Sweeps a box or capsule with Bullet's convex cast. The orientation stays fixed on the way; only
// the origin moves.
void PhysicsWorld::Impl::castConvex(const PreparedShape& q, const glm::vec3& dir, float reach, const Rules& f,
                                    std::vector<CastRecord>& out) {
    const btTransform from = q.transform;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + bt(dir * reach));
    btVector3 lo, hi;
    // Bounds are taken with the rotation but without the position, because rayTest applies them as
    // offsets around the ray between the two origins. Bounds at the world position would count
    // that position twice.
    q.convex->getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), lo, hi);
    candidates.clear();
    RayGather g(from.getOrigin(), to.getOrigin(), candidates);
    broadphase.rayTest(from.getOrigin(), to.getOrigin(), g, lo, hi);
    for (int idx : candidates) {
        if (!accepts(idx, f)) continue;
        const Entry& e = *entries[idx];
        if (shapeTouches(q, e)) continue;  // starts inside or touching
        CastRecord rec;
        if (!convexCastOnto(q.convex, from, to, e, dir, reach, rec)) continue;
        rec.entry = idx;
        out.push_back(rec);
    }
}

// A mesh has no closed-form test here, so a zero radius becomes a Bullet ray test and a larger one
// a convex sphere cast. Both give a distance along dir, measured from origin.
bool PhysicsWorld::Impl::castMesh(const Entry& e, const glm::vec3& origin, const glm::vec3& dir, float reach,
                                  float radius, CastRecord& rec) const {
    const btTransform from(btQuaternion::getIdentity(), bt(origin));
    const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * reach));
    if (radius <= 0) {
        struct Cb : btCollisionWorld::RayResultCallback {
            btVector3 normal;
            // Keeps the nearest hit only. The returned fraction lets Bullet discard what lies
            // farther, and a normal given in object space is rotated to world space.
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                if (r.m_hitFraction < m_closestHitFraction) {
                    m_closestHitFraction = r.m_hitFraction;
                    m_collisionObject = r.m_collisionObject;
                    normal = normalInWorld
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                }
                return m_closestHitFraction;
            }
        } cb;
        // Triangles facing away from the ray are ignored, so a ray coming from behind a surface
        // passes through it.
        cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&e.object), e.btShape.get(),
                                        e.object.getWorldTransform(), cb);
        if (!cb.hasHit()) return false;
        // The fraction runs from 0 to 1 over the full reach: 0.25 of a reach of 8 is a distance of
        // 2.
        rec.distance = cb.m_closestHitFraction * reach;
        if (rec.distance <= 1e-5f) return false;  // starts on the surface
        rec.normal = gl(cb.normal.normalized());
        rec.point = origin + dir * rec.distance;
        return true;
    }
    if (sphereTouchesMesh(origin, radius, e)) return false;  // starts overlapping the mesh
    const btSphereShape sphere(radius);
    return convexCastOnto(&sphere, from, to, e, dir, reach, rec);
}

// Shared by castMesh and castConvex. The two transforms must lie exactly reach apart along dir,
// since the distance is worked out as fraction times reach.
bool PhysicsWorld::Impl::convexCastOnto(const btConvexShape* shape, const btTransform& from,
                                        const btTransform& to, const Entry& e, const glm::vec3& dir,
                                        float reach, CastRecord& rec) {
    struct Cb : btCollisionWorld::ConvexResultCallback {
        btVector3 normal, point;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = normalInWorld
                             ? r.m_hitNormalLocal
                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Despite its name, Bullet hands this point over in world space, so it is not
                // transformed as the normal is.
                point = r.m_hitPointLocal;
            }
            return m_closestHitFraction;
        }
    } cb;
    btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(&e.object),
                                        e.btShape.get(), e.object.getWorldTransform(), cb, 0);
    if (!cb.hasHit()) return false;
    rec.distance = cb.m_closestHitFraction * reach;
    // A zero normal cannot be normalised, so the reverse of the motion stands in for it. The next
    // line turns a normal that points along the motion: for dir (1, 0, 0), (0.6, 0.8, 0) becomes
    // (-0.6, -0.8, 0).
    glm::vec3 n = cb.normal.length2() > 0 ? gl(cb.normal.normalized()) : -dir;
    if (glm::dot(n, dir) > 0) n = -n;
    rec.normal = n;
    rec.point = gl(cb.point);
    return true;
}

RaycastHit PhysicsWorld::Impl::toHit(const CastRecord& r) const {
    RaycastHit h;
    h.point = r.point;
    h.normal = r.normal;
    h.distance = r.distance;
    // The record holds an index into entries, so it must be converted before the entries change;
    // each public cast does so within the same call.
    h.collider = entries[r.entry]->collider;
    return h;
}

template <class Found>
void PhysicsWorld::Impl::overlap(const QueryShape& shape, const Rules& f, Found&& found) {
    // A ray has no volume, so it ends here with nothing found.
    if (shape.kind == QueryShape::Kind::Ray) return;
    const PreparedShape q(shape);
    gatherAabb(q.lo, q.hi, candidates);
    // The order of the tests matters: filter first, then the exact shape test, then found(), which
    // ends the search by returning false.
    for (int idx : candidates)
        if (accepts(idx, f) && shapeTouches(q, *entries[idx]) && !found(idx)) return;
}

namespace {
bool byDistance(const CastRecord& a, const CastRecord& b) {
    // Equal distances fall back to the entry index, so ties come out the same way whatever order
    // the broadphase gave: at distance 2, entry 3 precedes entry 7.
    return a.distance != b.distance ? a.distance < b.distance : a.entry < b.entry;
}

}  // namespace

bool PhysicsWorld::castClosest(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                               const QueryOptions& options, RaycastHit* hit) {
    Impl& w = *impl_;
    // Has to come before the cast, which reads the stored shapes of the entries.
    if (autoSyncTransforms) w.syncAll();
    w.cast(shape, direction, maxDistance, Impl::queryRules(options, queriesHitTriggers), w.castHits);
    if (w.castHits.empty()) return false;
    // One linear pass is enough for the nearest hit. On a miss the caller's hit is left untouched,
    // and hit may be null when only the answer matters.
    const auto best = std::min_element(w.castHits.begin(), w.castHits.end(), byDistance);
    if (hit) *hit = w.toHit(*best);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::castAll(const QueryShape& shape, const glm::vec3& direction,
                                              float maxDistance, const QueryOptions& options) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    w.cast(shape, direction, maxDistance, Impl::queryRules(options, queriesHitTriggers), w.castHits);
    std::sort(w.castHits.begin(), w.castHits.end(), byDistance);
    std::vector<RaycastHit> out;
    out.reserve(w.castHits.size());
    for (const CastRecord& r : w.castHits) out.push_back(w.toHit(r));
    return out;
}

int PhysicsWorld::castNonAlloc(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                               const QueryOptions& options, std::span<RaycastHit> results) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    w.cast(shape, direction, maxDistance, Impl::queryRules(options, queriesHitTriggers), w.castHits);
    const std::size_t n = std::min(results.size(), w.castHits.size());
    // The cast gathers every hit first, so a short span receives the nearest ones in order: with 5
    // hits and room for 3, the 3 closest are sorted to the front and copied.
    std::partial_sort(w.castHits.begin(), w.castHits.begin() + std::ptrdiff_t(n), w.castHits.end(),
                      byDistance);
    for (std::size_t i = 0; i < n; ++i) results[i] = w.toHit(w.castHits[i]);
    return int(n);
}

std::vector<Collider*> PhysicsWorld::overlapAll(const QueryShape& shape, const QueryOptions& options) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    std::vector<Collider*> out;
    w.overlap(shape, Impl::queryRules(options, queriesHitTriggers), [&](int idx) {
        out.push_back(w.entries[idx]->collider);
        return true;
    });
    return out;
}

int PhysicsWorld::overlapNonAlloc(const QueryShape& shape, const QueryOptions& options,
                                  std::span<Collider*> results) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    int n = 0;
    // The callback writes before it checks the room left, so an empty span must be turned away
    // here.
    if (results.empty()) return 0;
    w.overlap(shape, Impl::queryRules(options, queriesHitTriggers), [&](int idx) {
        results[std::size_t(n++)] = w.entries[idx]->collider;
        // Stops once the span is full. Which colliders are kept then depends on candidate order,
        // not on distance.
        return n < int(results.size());
    });
    return n;
}

bool PhysicsWorld::overlapAny(const QueryShape& shape, const QueryOptions& options) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    bool any = false;
    w.overlap(shape, Impl::queryRules(options, queriesHitTriggers), [&](int) {
        any = true;
        // The first touching collider settles the answer, so the search ends there.
        return false;
    });
    return any;
}

}  // namespace engine
