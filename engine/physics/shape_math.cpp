/*
 * Finds where a moving sphere first meets a sphere, capsule or box, and the closest points on
 * segments, boxes and triangles. A cast grows the target by the moving radius, which turns the
 * sphere into a ray. It first rules out a start that touches the target, because the ray helpers
 * expect to begin outside. Directions must have unit length, so that ray parameters are distances.
 * The hit is filled in only when the outcome is Hit.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace engine::physics_detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

float length2(const glm::vec3& v) { return glm::dot(v, v); }

// Ray against a sphere the ray starts outside of; returns the entry distance or infinity.
float rayEnterSphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float k = length2(m) - r * r;
    // Outside the sphere and moving away from its centre, so it cannot be entered.
    if (k > 0 && b > 0) return kInf;
    // Solves t² + 2bt + k = 0 and takes the smaller root. From x = -5 along +x at a unit sphere on
    // the origin, b = -5, k = 24 and disc = 1, so t = 4.
    const float disc = b * b - k;
    if (disc < 0) return kInf;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Ray against the side of a finite cylinder (caps excluded) the ray starts outside of.
float rayEnterCylinder(const glm::vec3& o, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                       float r) {
    const glm::vec3 d = b - a, m = o - a;
    const float dd = glm::dot(d, d);
    if (dd < 1e-12f) return kInf;
    const float md = glm::dot(m, d), nd = glm::dot(dir, d), mn = glm::dot(m, dir);
    // The quadratic is scaled by dd to avoid normalising the axis. For an axis from (0, 0, 0) to
    // (0, 2, 0), r = 1, and a ray from (-3, 1, 0) along +x, qa = 4, qb = -12, qc = 32 and disc =
    // 16, giving t = 2.
    const float qa = dd - nd * nd;     // |dir| = 1
    if (qa < 1e-9f * dd) return kInf;  // parallel to the axis: only the caps can be hit
    const float k = glm::dot(m, m) - r * r;
    const float qc = dd * k - md * md;
    const float qb = dd * mn - nd * md;
    const float disc = qb * qb - qa * qc;
    if (disc < 0) return kInf;
    const float t = (-qb - std::sqrt(disc)) / qa;
    if (t < 0) return kInf;
    // Position along the axis scaled by dd: 0 at a, dd at b. Hits past either end are left to the
    // capsule's end spheres.
    const float s = md + t * nd;
    return (s >= 0 && s <= dd) ? t : kInf;
}

float rayEnterCapsule(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b,
                      float r) {
    // A capsule is the union of its side and two end spheres, so from outside the earliest entry
    // into a part is the entry into the whole. Infinity for a missed part drops out of the
    // minimum.
    return std::min(
        {rayEnterCylinder(o, d, a, b, r), rayEnterSphere(o, d, a, r), rayEnterSphere(o, d, b, r)});
}

// Slab test of a ray starting outside the box [-h, h]; gives the entry distance and the entry face.
bool rayEnterAabb(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, float& tEnter, int& axis,
                  float& side) {
    float tmin = -kInf, tmax = kInf;
    axis = -1;
    side = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray is either outside them for good or not limited
        // by them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            // Moving in the positive direction enters through the negative face. From x = -5 along
            // +x with h = 1, t1 = 4, t2 = 6 and side = -1.
            side = d[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
    }
    // Fails when no axis has motion, when the slab intervals do not overlap, or when the entry
    // lies behind the start, as it does for a start inside.
    if (axis < 0 || tmin > tmax || tmin < 0) return false;
    tEnter = tmin;
    return true;
}
}  // namespace

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float dd = glm::dot(ab, ab);
    // A segment of almost no length counts as the point a, which avoids dividing by zero.
    if (dd < 1e-12f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / dd, 0.0f, 1.0f);
}

void closestBetweenSegments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Nearly parallel segments have no single closest pair, so s = 0 is picked and t
            // follows from it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is pinned to that end, and s must be worked out again
            // for the end point: -c / a is the closest place to p2, (b - c) / a the one to q2.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

glm::vec3 closestOnBox(const glm::vec3& p, const glm::vec3& center, const glm::quat& rotation,
                       const glm::vec3& half) {
    // The conjugate undoes the rotation only for a unit quaternion. A point inside the box is not
    // changed by the clamp and comes back as itself.
    const glm::vec3 local = glm::conjugate(rotation) * (p - center);
    return center + rotation * glm::clamp(local, -half, half);
}

glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Voronoi regions of the vertices, then the edges, then the face.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unnormalised weights of c, b and a at the projected point. One that is
    // not positive puts the point on or past the opposite edge, and the dot products check that it
    // falls between that edge's ends.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

CastOutcome castSphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                       const glm::vec3& center, float targetRadius, CastHit& hit) {
    const float r = targetRadius + radius;
    if (length2(origin - center) <= r * r) return CastOutcome::StartsInside;
    const float t = rayEnterSphere(origin, dir, center, r);
    // A miss arrives as infinity, so maxDistance must be finite for this to reject it. The negated
    // form also turns NaN into a miss.
    if (!(t <= maxDistance)) return CastOutcome::Miss;
    hit.distance = t;
    hit.normal = glm::normalize(origin + dir * t - center);
    return CastOutcome::Hit;
}

CastOutcome castCapsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                        const glm::vec3& a, const glm::vec3& b, float targetRadius, CastHit& hit) {
    const float r = targetRadius + radius;
    if (length2(origin - closestOnSegment(origin, a, b)) <= r * r) return CastOutcome::StartsInside;
    const float t = rayEnterCapsule(origin, dir, a, b, r);
    if (!(t <= maxDistance)) return CastOutcome::Miss;
    const glm::vec3 p = origin + dir * t;
    hit.distance = t;
    // The normal runs from the nearest axis point to the moving sphere's centre, which suits both
    // the side and the round ends.
    hit.normal = glm::normalize(p - closestOnSegment(p, a, b));
    return CastOutcome::Hit;
}

CastOutcome castBox(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float radius,
                    const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half, CastHit& hit) {
    const glm::quat inv = glm::conjugate(rotation);
    const glm::vec3 o = inv * (origin - center);
    const glm::vec3 d = inv * dir;
    const glm::vec3 nearest = glm::clamp(o, -half, half);
    if (length2(o - nearest) <= radius * radius) return CastOutcome::StartsInside;

    // The swept sphere's centre meets the box grown by the radius: on a face region of the grown box
    // that is the answer; on an edge or corner region the rounded part decides (the 12 edge capsules,
    // plus the three boxes grown along a single axis for the face parts).
    const glm::vec3 grownAll = half + glm::vec3(radius);
    // A start near a corner can be inside the grown box yet clear of the real one. With half 1 and
    // radius 1, (1.9, 1.9, 0) is about 1.27 from the edge. rayEnterAabb would refuse it, so it
    // goes straight to the rounded parts.
    const bool insideGrown =
        std::fabs(o.x) <= grownAll.x && std::fabs(o.y) <= grownAll.y && std::fabs(o.z) <= grownAll.z;
    float t = 0, side = 0;
    int axis = -1;
    bool onFace = false;
    if (!insideGrown) {
        if (!rayEnterAabb(o, d, grownAll, t, axis, side)) return CastOutcome::Miss;
        if (!(t <= maxDistance)) return CastOutcome::Miss;
        const glm::vec3 p = o + d * t;
        // Counts the axes on which the entry point lies beyond the original box: one means a face,
        // two an edge, three a corner. With half 1 and radius 0.5, (-1.5, 0.3, 0) counts 1 and
        // (-1.5, 1.2, 0) counts 2. The tolerance absorbs rounding.
        int outside = 0;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i]) > half[i] + 1e-6f * (1.0f + half[i])) ++outside;
        onFace = radius <= 0 || outside <= 1;
    }
    glm::vec3 localNormal(0.0f);
    if (onFace) {
        localNormal[axis] = side;
    } else {
        float best = kInf;
        for (int ax = 0; ax < 3; ++ax) {
            glm::vec3 grown = half;
            grown[ax] += radius;
            float tf = 0, sf = 0;
            int af = -1;
            if (rayEnterAabb(o, d, grown, tf, af, sf) && tf < best) {
                best = tf;
                localNormal = glm::vec3(0.0f);
                localNormal[af] = sf;
            }
        }
        for (int ax = 0; ax < 3; ++ax) {
            const int u = (ax + 1) % 3, v = (ax + 2) % 3;
            // The signs pick the four edges parallel to ax. Corners need no test of their own,
            // since the capsules' end spheres cover them.
            for (int su = -1; su <= 1; su += 2) {
                for (int sv = -1; sv <= 1; sv += 2) {
                    glm::vec3 a(0.0f), b(0.0f);
                    a[u] = b[u] = su * half[u];
                    a[v] = b[v] = sv * half[v];
                    a[ax] = -half[ax];
                    b[ax] = half[ax];
                    const float te = rayEnterCapsule(o, d, a, b, radius);
                    if (te < best) {
                        best = te;
                        const glm::vec3 q = o + d * te;
                        localNormal = glm::normalize(q - closestOnSegment(q, a, b));
                    }
                }
            }
        }
        // best is still infinity if the ray only clipped the empty space at a grown corner or
        // edge.
        if (!(best <= maxDistance)) return CastOutcome::Miss;
        t = best;
    }
    hit.distance = t;
    // Only the normal needs turning back to world space; a rotation keeps distances.
    hit.normal = rotation * localNormal;
    return CastOutcome::Hit;
}

}  // namespace engine::physics_detail
