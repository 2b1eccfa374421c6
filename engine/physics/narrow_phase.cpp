// Distances and overlaps between shapes, from closed forms where they exist and GJK otherwise.
#include "engine/physics/narrow_phase.h"

#include "engine/physics/physics_world_internal.h"

namespace engine {

namespace {
// Treats both shapes as balls, one around center and one around closest, and measures between
// their surfaces. Points 3 apart with radii 1 and 0.5 give a distance of 1.5. It returns true in
// every case so that callers can return its result directly.
bool roundSeparation(const glm::vec3& center, float radius, const glm::vec3& closest, float otherRadius,
                     physics_detail::Separation& out) {
    const glm::vec3 d = center - closest;
    const float len = glm::length(d);
    out.normal = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
    out.distance = len - radius - otherRadius;
    out.point = closest + out.normal * otherRadius;
    return true;
}
}  // namespace

bool physics_detail::sphereSeparation(const glm::vec3& center, float radius, const WorldShape& other,
                                      Separation& out) {
    switch (other.type) {
        case ColliderType::Sphere:
            return roundSeparation(center, radius, other.position, other.radius, out);
        case ColliderType::Capsule:
            // A capsule is a ball slid along a segment, so the nearest point of that segment
            // stands in for the other centre.
            return roundSeparation(center, radius, closestOnSegment(center, other.a, other.b), other.radius,
                                   out);
        case ColliderType::Box: {
            const glm::vec3 q = closestOnBox(center, other.position, other.rotation, other.half);
            // Outside the box, the nearest point gives the direction. At or below a squared gap of
            // 1e-12 there is no usable direction left, and the face search below takes over.
            if (glm::dot(center - q, center - q) > 1e-12f) return roundSeparation(center, radius, q, 0, out);
            // The centre is inside: out through the nearest face.
            const glm::vec3 p = glm::inverse(other.rotation) * (center - other.position);
            int axis = 0;
            // Looks for the axis with the least room to a face. With half extents (1, 2, 3) and p
            // = (0.5, 0, 0) the rooms are 0.5, 2 and 3, so X wins; a radius of 0.25 then gives a
            // distance of -0.75 along the box's own +X. On a tie the earlier axis stays.
            float depth = other.half.x - std::abs(p.x);
            for (int i = 1; i < 3; ++i)
                if (other.half[i] - std::abs(p[i]) < depth) {
                    depth = other.half[i] - std::abs(p[i]);
                    axis = i;
                }
            glm::vec3 n(0.0f), onFace = p;
            // A centre exactly in the middle of the chosen axis counts as positive, so the normal
            // is never zero.
            n[axis] = p[axis] < 0 ? -1.0f : 1.0f;
            onFace[axis] = n[axis] * other.half[axis];
            out.normal = other.rotation * n;
            out.distance = -depth - radius;
            out.point = other.position + other.rotation * onFace;
            return true;
        }
        case ColliderType::Mesh:
            return false;
    }
    return false;
}

CastOutcome physics_detail::castAgainst(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                        float radius, const WorldShape& s, CastHit& hit) {
    switch (s.type) {
        case ColliderType::Sphere:
            return castSphere(origin, dir, maxDistance, radius, s.position, s.radius, hit);
        case ColliderType::Capsule:
            return castCapsule(origin, dir, maxDistance, radius, s.a, s.b, s.radius, hit);
        case ColliderType::Box:
            return castBox(origin, dir, maxDistance, radius, s.position, s.rotation, s.half, hit);
        case ColliderType::Mesh:
            break;
    }
    return CastOutcome::Miss;
}

// Spheres take the closed form; a sphere against a mesh gets false from it and falls through to
// closestTo, as do other shapes. The normal points from y toward x on both routes. maxDistance
// matters only when y is a mesh, so for other pairs the result may lie farther away than that.
Closest PhysicsWorld::Impl::closestOf(const Entry& x, const Entry& y, float maxDistance) const {
    Separation s;
    if (x.shape.type == ColliderType::Sphere &&
        sphereSeparation(x.shape.position, x.shape.radius, y.shape, s)) {
        Closest c;
        c.valid = true;
        c.distance = s.distance;
        c.normal = s.normal;
        c.pointOnB = s.point;
        return c;
    }
    return closestTo(x.convexShape(), x.object.getWorldTransform(), y, maxDistance);
}

// Distance measures the shapes without their margins, so these are subtracted afterwards, while
// Penetration already includes them. extraMarginB is the part of b's margin that must not count as
// surface. With cores 0.30 apart and margins of 0.04 each the result is 0.22, or 0.26 when
// extraMarginB is 0.04. The normal points from b toward a.
Closest physics_detail::closestConvex(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                                      const btTransform& tb, float extraMarginB) {
    btVector3 guess = ta.getOrigin() - tb.getOrigin();
    // GJK needs a starting direction, and the same vector is normalized as the fallback normal, so
    // coinciding origins must not leave it at zero.
    if (guess.length2() < 1e-12f) guess = btVector3(0, 1, 0);
    btGjkEpaSolver2::sResults r;
    Closest c;
    c.valid = true;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r)) {
        const float mb = b->getMargin() - extraMarginB;
        c.distance = r.distance - a->getMargin() - mb;
        c.normal = r.normal.length2() > 1e-12f ? gl(r.normal.normalized()) : gl(guess.normalized());
        c.pointOnB = gl(r.witnesses[1]) + c.normal * mb;
        return c;
    }
    // Reached when Distance found no gap, which is the case when the shapes overlap even without
    // margins. The distance is negative here, and adding extraMarginB makes the overlap shallower
    // by the margin that should not count.
    if (btGjkEpaSolver2::Penetration(a, ta, b, tb, guess, r)) {
        c.distance = r.distance + extraMarginB;
        c.normal = r.normal.length2() > 1e-12f ? gl(r.normal.normalized()) : gl(guess.normalized());
        c.pointOnB = gl(r.witnesses[1]) - c.normal * extraMarginB;
        return c;
    }
    // Neither solver could separate them: they are touching.
    c.distance = 0;
    c.normal = gl(guess.normalized());
    c.pointOnB = gl(tb.getOrigin());
    return c;
}

// A yes or no version of closestConvex that skips the costly penetration solver. The gap between
// the cores is compared with the margins that count, and exact touching is an overlap. When
// Distance fails, the shapes are taken to overlap.
bool physics_detail::convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                                   const btTransform& tb, float extraMarginB) {
    btVector3 guess = ta.getOrigin() - tb.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(0, 1, 0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r))
        return r.distance <= a->getMargin() + b->getMargin() - extraMarginB;
    return true;
}

void PhysicsWorld::Impl::gatherAabb(const btVector3& lo, const btVector3& hi, std::vector<int>& out) {
    out.clear();
    // Bullet's own walk of its two trees, without its two virtual calls per leaf: the same nodes are
    // visited in the same order, so the same candidates come out in the same order.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // The broadphase keeps its proxies in two trees, and either may be empty, hence the root test
    // in the loop.
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        // walkStack is a member reused to save allocations, so one walk must finish before another
        // begins on the same world.
        walkStack.clear();
        walkStack.push_back(tree.m_root);
        while (!walkStack.empty()) {
            const btDbvtNode* n = walkStack.back();
            walkStack.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                walkStack.push_back(n->childs[0]);
                // The child pushed last is popped first, so childs[1] is visited before childs[0].
                // Swapping the pushes would change the order of the candidates.
                walkStack.push_back(n->childs[1]);
            } else {
                const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
                // The user index is what callers use to index entries, as penetrations does, so it
                // has to stay equal to the entry's position there.
                out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
            }
        }
    }
}

// Convex entries go straight to closestConvex and ignore maxDistance. For a mesh the shape is
// moved into the mesh's space, so triangles can be tested as stored, and the nearest result is
// turned back to world space at the end.
Closest PhysicsWorld::Impl::closestTo(const btConvexShape* a, const btTransform& ta, const Entry& y,
                                      float maxDistance) const {
    if (y.convex()) return closestConvex(a, ta, y.convexShape(), y.object.getWorldTransform());
    const btTransform& meshT = y.object.getWorldTransform();
    const btTransform local = meshT.inverse() * ta;
    btVector3 lo, hi;
    a->getAabb(local, lo, hi);
    // Widens the search box so that triangles up to maxDistance away are visited. With 0, as
    // penetrations passes, only those reaching the shape's own bounds are.
    const btVector3 grow(maxDistance, maxDistance, maxDistance);
    struct Cb : btTriangleCallback {
        const btConvexShape* shape;
        btTransform at;
        Closest best;
        void processTriangle(btVector3* tri, int, int) override {
            btTriangleShape t(tri[0], tri[1], tri[2]);
            t.setMargin(kTriangleMargin);
            // The same margin is set on the triangle and passed as extra, so the two cancel and
            // the triangle counts as having no thickness.
            const Closest c = closestConvex(shape, at, &t, btTransform::getIdentity(), kTriangleMargin);
            if (c.distance < best.distance) best = c;
        }
    } cb;
    cb.shape = a;
    cb.at = local;
    static_cast<const btConcaveShape*>(y.btShape.get())->processAllTriangles(&cb, lo - grow, hi + grow);
    // If no triangle was visited, best is still as constructed and there is nothing to transform.
    if (cb.best.valid) {
        // A normal is a direction and takes only the rotation, while the point below also needs
        // the translation. The distance needs no change, since a rigid transform keeps lengths.
        cb.best.normal = gl(meshT.getBasis() * bt(cb.best.normal));
        cb.best.pointOnB = gl(meshT * bt(cb.best.pointOnB));
    }
    return cb.best;
}

// Moves the centre into mesh space and compares squared distances to the nearest point of each
// triangle in the sphere's bounds, which avoids square roots. Touching exactly counts as a hit.
bool PhysicsWorld::Impl::sphereTouchesMesh(const glm::vec3& center, float radius, const Entry& y) const {
    const btTransform& meshT = y.object.getWorldTransform();
    const btVector3 c = meshT.invXform(bt(center));
    struct Cb : btTriangleCallback {
        btVector3 c;
        float r2 = 0;
        bool hit = false;
        void processTriangle(btVector3* tri, int, int) override {
            // Bullet's triangle walk cannot be stopped from the callback, so after a hit the
            // remaining triangles are passed over here. Without this a later miss would also
            // overwrite the hit.
            if (hit) return;
            const glm::vec3 p = gl(c);
            const glm::vec3 q = closestOnTriangle(p, gl(tri[0]), gl(tri[1]), gl(tri[2]));
            hit = glm::dot(p - q, p - q) <= r2;
        }
    } cb;
    cb.c = c;
    cb.r2 = radius * radius;
    const btVector3 r(radius, radius, radius);
    static_cast<const btConcaveShape*>(y.btShape.get())->processAllTriangles(&cb, c - r, c + r);
    return cb.hit;
}

// The yes or no counterpart of closestTo for a mesh. The search box is not grown, because a
// triangle outside the shape's bounds cannot touch it.
bool PhysicsWorld::Impl::convexTouchesMesh(const btConvexShape* a, const btTransform& ta,
                                           const Entry& y) const {
    const btTransform& meshT = y.object.getWorldTransform();
    const btTransform local = meshT.inverse() * ta;
    btVector3 lo, hi;
    a->getAabb(local, lo, hi);
    struct Cb : btTriangleCallback {
        const btConvexShape* shape;
        btTransform at;
        bool hit = false;
        void processTriangle(btVector3* tri, int, int) override {
            if (hit) return;
            btTriangleShape t(tri[0], tri[1], tri[2]);
            t.setMargin(kTriangleMargin);
            hit = convexOverlap(shape, at, &t, btTransform::getIdentity(), kTriangleMargin);
        }
    } cb;
    cb.shape = a;
    cb.at = local;
    static_cast<const btConcaveShape*>(y.btShape.get())->processAllTriangles(&cb, lo, hi);
    return cb.hit;
}

// Tries the cheap closed forms first and leaves the rest to the mesh walk or GJK. Sphere queries
// are settled inside the first block, so q.convex and q.transform are used only by other kinds.
bool PhysicsWorld::Impl::shapeTouches(const PreparedShape& q, const Entry& e) const {
    const WorldShape& s = e.shape;
    const float radius = q.radius;
    if (q.kind == QueryShape::Kind::Sphere) {
        const glm::vec3& center = q.center;
        switch (s.type) {
            case ColliderType::Sphere: {
                const glm::vec3 d = center - s.position;
                // Squares are compared to avoid a root: radii 1 and 0.5 touch at a distance of
                // 1.5, where both sides are 2.25.
                return glm::dot(d, d) <= (radius + s.radius) * (radius + s.radius);
            }
            case ColliderType::Capsule: {
                const glm::vec3 d = center - closestOnSegment(center, s.a, s.b);
                return glm::dot(d, d) <= (radius + s.radius) * (radius + s.radius);
            }
            case ColliderType::Box: {
                const glm::vec3 d = center - closestOnBox(center, s.position, s.rotation, s.half);
                return glm::dot(d, d) <= radius * radius;
            }
            case ColliderType::Mesh:
                return sphereTouchesMesh(center, radius, e);
        }
        return false;
    }
    if (q.kind == QueryShape::Kind::Capsule && s.type == ColliderType::Sphere) {
        // The roles are swapped here: the entry's sphere is measured against the query's segment,
        // which works because overlap is symmetric.
        const glm::vec3 d = s.position - closestOnSegment(s.position, q.p0, q.p1);
        return glm::dot(d, d) <= (radius + s.radius) * (radius + s.radius);
    }
    if (q.kind == QueryShape::Kind::Capsule && s.type == ColliderType::Capsule) {
        glm::vec3 c1, c2;
        closestBetweenSegments(q.p0, q.p1, s.a, s.b, c1, c2);
        return glm::dot(c1 - c2, c1 - c2) <= (radius + s.radius) * (radius + s.radius);
    }
    if (q.kind == QueryShape::Kind::Box && s.type == ColliderType::Sphere) {
        const glm::vec3 d = s.position - closestOnBox(s.position, q.center, q.rotation, q.half);
        return glm::dot(d, d) <= s.radius * s.radius;
    }
    // Must come before the last line, which needs a convex shape from the entry and so cannot take
    // a mesh.
    if (s.type == ColliderType::Mesh) return convexTouchesMesh(q.convex, q.transform, e);
    return convexOverlap(q.convex, q.transform, e.convexShape(), e.object.getWorldTransform());
}

}  // namespace engine
