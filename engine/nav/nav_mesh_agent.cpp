/*
 * Moves one agent along the nav mesh by keeping a corridor of polygon references and steering at
 * the next corner of the straight path through it. setDestination() records a request and queues
 * it; plan() turns it into a corridor and a target; step() changes the velocity, slides along the
 * surface, repairs the corridor and writes the transform. sync() has to run before mesh state is
 * relied on, because it catches a rebuilt mesh or a transform moved from outside. All of this
 * lives in rt_, whose position must lie on rt_.poly and whose corridor must begin with that
 * polygon. Query results pass through scratch buffers owned by the NavSystem, so whatever must
 * last is copied out.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {

// Detour takes points as three floats.
struct Point3 {
    float v[3];
    explicit Point3(const glm::vec3& p) : v{p.x, p.y, p.z} {}
};

glm::vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

// Height is ignored, so a slope or step between two points does not count as distance.
float flatDistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

constexpr float kCornerReached = 0.01f;   // m: a corner this close is behind the agent
constexpr float kArrived = 1e-3f;         // m of path left that counts as there
constexpr float kMovedEpsilonSq = 1e-6f;  // (1 mm)^2: below that a transform counts as where we left it
constexpr int kMergeLookahead = 16;       // one frame's move rarely crosses more polygons of the corridor

}  // namespace

// onDisable() leaves the buffers at full size, so enabling again skips the allocation.
void NavMeshAgent::onEnable() {
    // Path buffers are sized once, here, so no frame allocates for them.
    if (rt_.corridor.empty()) {
        rt_.corridor.resize(kMaxCorridor);
        rt_.corners.resize(NavScratch::kMaxPlanCorners);
        rt_.lengthFrom.resize(NavScratch::kMaxPlanCorners);
    }
    Engine::get().service<NavSystem>().addAgent(*this);
}

// Uses the lookups that can return null, because the engine or the system may already be gone
// during shutdown. The path is dropped with the registration, so enabling again starts without a
// destination.
void NavMeshAgent::onDisable() {
    if (Engine* eng = Engine::current())
        if (NavSystem* system = eng->findService<NavSystem>()) system->removeAgent(*this);
    clearPath();
    rt_.pending = false;
    rt_.onMesh = false;
    rt_.poly = 0;
    rt_.velocity = glm::vec3(0.0f);
}

// ---- queries from the game ----------------------------------------------------------------------

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    // One sum carries a NaN or infinity from any coordinate into a single test.
    if (!isActiveAndEnabled() || !std::isfinite(target.x + target.y + target.z)) return false;
    NavSystem* system = Engine::get().findService<NavSystem>();
    if (!system) return false;
    // Brings rt_.onMesh up to date first, since the mesh or the transform may have changed since
    // the last step.
    sync(*system);
    if (!rt_.onMesh) return false;
    // The current path stays in use until plan() replaces it, so the agent keeps moving while the
    // request waits.
    rt_.requested = target;
    rt_.pending = true;
    system->queuePlan(*this);
    return true;
}

// While a first plan is waiting the answer is infinity, so a caller comparing it with a stopping
// distance does not take the agent as arrived. With an old path still active, its length is
// returned even though a newer request is queued.
float NavMeshAgent::remainingDistance() const {
    if (rt_.hasPath) return rt_.remaining;
    return rt_.pending ? std::numeric_limits<float>::infinity() : 0.0f;
}

// The vertical part is dropped because step() takes the height from the mesh. The value is a
// starting point: later steps pull it toward the desired velocity at the agent's acceleration.
void NavMeshAgent::setVelocity(const glm::vec3& v) { rt_.velocity = glm::vec3(v.x, 0.0f, v.z); }

bool NavMeshAgent::warp(const glm::vec3& position) {
    NavSystem* system = Engine::current() ? Engine::current()->findService<NavSystem>() : nullptr;
    if (!system || !system->mesh().built() || !isActiveAndEnabled()) return false;
    // The search fills locals, so a failed warp leaves the agent, its path and its request as they
    // were.
    std::uint32_t poly = 0;
    glm::vec3 point;
    if (!findPoly(system->mesh(), position, system->placementSearchExtents, poly, point)) return false;
    // Must precede the assignments below, because clearPath() points the steering at the old
    // position.
    resetPath();
    rt_.velocity = glm::vec3(0.0f);
    rt_.position = point;
    rt_.steering = point;
    rt_.poly = poly;
    rt_.onMesh = true;
    // Without this the next sync() could take the agent for one from an older mesh and place it
    // again.
    rt_.generation = system->mesh().generation();
    // A dt of 0 writes the position without turning the agent.
    writeTransform(0.0f);
    return true;
}

// Also cancels the queued request, which clearPath() leaves alone.
void NavMeshAgent::resetPath() {
    clearPath();
    rt_.pending = false;
}

// Velocity and the requested point are kept. step() then brakes a moving agent at its
// acceleration, and rejoin() can plan to the same point again.
void NavMeshAgent::clearPath() {
    rt_.hasPath = false;
    rt_.corridorSize = 0;
    rt_.cornerCount = 0;
    rt_.cornerCursor = 0;
    rt_.partial = false;
    rt_.truncated = false;
    rt_.remaining = 0;
    rt_.steering = rt_.position;
    rt_.steerIsEnd = false;
}

// ---- driven by NavSystem ------------------------------------------------------------------------

bool NavMeshAgent::findPoly(const NavMesh& mesh, const glm::vec3& point, const glm::vec3& extents,
                            std::uint32_t& poly, glm::vec3& onMesh) const {
    // poly and onMesh are written only on success, so callers may pass them uninitialised.
    const Point3 center(point), ext(extents);
    float nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(mesh.query()->findNearestPoly(center.v, ext.v, &mesh.filter(), &ref, nearest)) || !ref)
        return false;
    poly = ref;
    onMesh = toVec(nearest);
    return true;
}

void NavMeshAgent::relocate(NavSystem& system) {
    const NavMesh& mesh = system.mesh_;
    const bool wasOnMesh = rt_.onMesh;
    // Recorded even if the search below fails, so sync() does not retry on each call. An agent
    // left off the mesh gets another chance when its transform moves or the mesh changes.
    rt_.generation = mesh.generation();
    rt_.onMesh = false;
    rt_.poly = 0;
    const glm::vec3 current = transform().position();
    // The baseline sync() compares with to notice outside moves.
    rt_.written = current;
    if (!mesh.built()) return;
    // Without updatePosition the agent's own point is the truth, once it has one.
    const glm::vec3 point =
        updatePosition || !wasOnMesh ? current - glm::vec3(0.0f, baseOffset, 0.0f) : rt_.position;
    std::uint32_t poly = 0;
    glm::vec3 onMesh;
    if (!findPoly(mesh, point, system.placementSearchExtents, poly, onMesh)) return;
    rt_.poly = poly;
    rt_.position = onMesh;
    rt_.onMesh = true;
    // clearPath() may have left the steering at the old position, so it is moved along.
    if (!rt_.hasPath) rt_.steering = onMesh;
}

void NavMeshAgent::rejoin(NavSystem& system) {
    // Read before clearPath() erases hasPath. The old corridor holds references into the previous
    // mesh and cannot be reused, but the requested point can.
    const bool wanted = rt_.hasPath || rt_.pending;
    clearPath();
    relocate(system);
    // Off the mesh the request waits for the next build.
    rt_.pending = wanted;
    if (wanted && rt_.onMesh) system.queuePlan(*this);
}

void NavMeshAgent::sync(NavSystem& system) {
    const NavMesh& mesh = system.mesh_;
    // Without a mesh the agent's state is left alone until a later generation brings it back
    // through rejoin().
    if (!mesh.built()) return;
    if (rt_.generation != mesh.generation()) {
        rejoin(system);
        return;
    }
    // When the agent does not drive the transform, the two are allowed to differ.
    if (!updatePosition) return;
    const glm::vec3 now = transform().position();
    const glm::vec3 d = now - rt_.written;
    if (glm::dot(d, d) <= kMovedEpsilonSq) return;
    // Someone else moved the transform: the agent goes to the mesh under it (or, off the mesh, stays put
    // and puts the transform back on its next step).
    rt_.written = now;
    std::uint32_t poly = 0;
    glm::vec3 point;
    if (!findPoly(mesh, now - glm::vec3(0.0f, baseOffset, 0.0f), system.placementSearchExtents, poly, point))
        return;
    const bool wasOnMesh = rt_.onMesh;
    rt_.position = point;
    rt_.onMesh = true;
    // With no corridor to repair, taking the new polygon is enough.
    if (!rt_.hasPath) {
        rt_.poly = poly;
        rt_.steering = point;
        return;
    }
    if (poly != rt_.poly || !wasOnMesh) {
        rt_.poly = poly;
        std::uint32_t* path = rt_.corridor.data();
        // Only the first 16 polygons are searched, so a shove farther ahead counts as leaving the
        // corridor and causes a new plan.
        const int limit = std::min(rt_.corridorSize, kMergeLookahead);
        int at = -1;
        for (int i = 0; i < limit && at < 0; ++i)
            if (path[i] == poly) at = i;
        // Drops the polygons now behind the agent: with corridor 7 8 9 and the agent on 9, at is 2
        // and only 9 remains. At 0 the agent is on the first polygon already.
        if (at > 0) {
            std::memmove(path, path + at,
                         static_cast<std::size_t>(rt_.corridorSize - at) * sizeof(std::uint32_t));
            rt_.corridorSize -= at;
        } else if (at < 0) {
            // Knocked off the corridor: head for the old target from here until the new path comes.
            path[0] = poly;
            rt_.corridorSize = 1;
            rt_.pending = true;
            system.queuePlan(*this);
        }
    }
    // The position changed, so steering and remaining distance are refreshed before anyone reads
    // them.
    measure(system);
}

void NavMeshAgent::plan(NavSystem& system) {
    // Cleared first, so a plan that fails below is not tried again by itself.
    rt_.pending = false;
    const NavMesh& mesh = system.mesh_;
    if (!rt_.onMesh || !mesh.built()) {
        clearPath();
        return;
    }
    // Both values are overwritten below, and the check for a leg without progress needs the old
    // ones.
    const glm::vec3 previousTarget = rt_.target;
    const bool nextLeg = rt_.hasPath && rt_.truncated;
    std::uint32_t endRef = 0;
    glm::vec3 endPoint;
    // The requested point is looked up afresh for each plan, so it may lie off the mesh by up to
    // the search extents. If nothing is near it, the old path is dropped as well.
    if (!findPoly(mesh, rt_.requested, system.destinationSearchExtents, endRef, endPoint)) {
        clearPath();
        return;
    }
    dtNavMeshQuery& query = *mesh.query();
    const Point3 start(rt_.position), end(endPoint);
    int count = 0;
    // The search writes straight into the corridor, so the old path is lost even when it fails and
    // has to be cleared then.
    const dtStatus status = query.findPath(rt_.poly, endRef, start.v, end.v, &mesh.filter(),
                                           rt_.corridor.data(), &count, kMaxCorridor);
    if (dtStatusFailed(status) || count == 0) {
        clearPath();
        return;
    }
    const std::uint32_t last = rt_.corridor[static_cast<std::size_t>(count - 1)];
    const bool reached = last == endRef;
    // These status bits separate a search that hit a limit from one that ran to its end without
    // finding a route.
    const bool bounded = (status & (DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL)) != 0;
    rt_.corridorSize = count;
    rt_.hasPath = true;
    // A truncated path makes step() ask for another leg at its end; a partial one ends at the
    // closest reachable point and stays there.
    rt_.truncated = !reached && bounded;
    rt_.partial = !reached && !bounded;
    if (reached) {
        rt_.target = endPoint;
    } else {
        // The reachable point nearest to what was asked for.
        const Point3 asked(rt_.requested);
        float closest[3];
        query.closestPointOnPoly(last, asked.v, closest, nullptr);
        rt_.target = toVec(closest);
    }
    // A bounded search that gets no farther than the last leg never will: stop asking for more legs.
    if (nextLeg && rt_.truncated && flatDistanceSquared(previousTarget, rt_.target) < 0.01f)
        rt_.truncated = false;
    // Needs the corridor and target set above, and must run before measure(), which reads its
    // corners and lengths.
    rebuildCornerPlan(system);
    measure(system);
}

// Stores the corners of the whole path and, for each, the length left from there to the target.
// measure() can then work with a short window instead of walking the full path on each step.
void NavMeshAgent::rebuildCornerPlan(NavSystem& system) {
    NavScratch& scratch = system.scratch_;
    const Point3 start(rt_.position), end(rt_.target);
    int n = 0;
    // The scratch arrays are shared by the agents of this system, so the result is copied into rt_
    // below.
    system.mesh_.query()->findStraightPath(start.v, end.v, rt_.corridor.data(), rt_.corridorSize,
                                           scratch.plan, scratch.planFlags, nullptr, &n,
                                           NavScratch::kMaxPlanCorners);
    rt_.cornerCount = n;
    rt_.cornerCursor = 0;
    if (n == 0) return;
    for (int i = 0; i < n; ++i) rt_.corners[static_cast<std::size_t>(i)] = toVec(scratch.plan + i * 3);
    // A plan cut short by the buffer counts the rest as a straight line: close enough that far out.
    const glm::vec3& tail = rt_.corners[static_cast<std::size_t>(n - 1)];
    rt_.lengthFrom[static_cast<std::size_t>(n - 1)] =
        (scratch.planFlags[n - 1] & DT_STRAIGHTPATH_END) ? 0.0f : glm::distance(tail, rt_.target);
    // Summed from the back: corners spaced 3 m and 4 m apart give 7, 4 and 0.
    for (int i = n - 2; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        rt_.lengthFrom[k] = rt_.lengthFrom[k + 1] + glm::distance(rt_.corners[k], rt_.corners[k + 1]);
    }
}

// Finds the point to steer at and the length of path left. Only the next few corners come from a
// fresh query; the rest of the length comes from the stored plan.
void NavMeshAgent::measure(NavSystem& system) {
    NavScratch& scratch = system.scratch_;
    const Point3 start(rt_.position), end(rt_.target);
    int n = 0;
    system.mesh_.query()->findStraightPath(start.v, end.v, rt_.corridor.data(), rt_.corridorSize,
                                           scratch.window, scratch.windowFlags, nullptr, &n,
                                           NavScratch::kWindow);
    // With no straight path available, the agent heads directly for the target.
    if (n == 0) {
        rt_.steering = rt_.target;
        rt_.steerIsEnd = true;
        rt_.remaining = glm::distance(rt_.position, rt_.target);
        return;
    }
    float length = 0;
    glm::vec3 previous = rt_.position;
    // The first corner returned is the agent's own position, so the search takes the first one
    // more than 1 cm away.
    int steer = -1;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 corner = toVec(scratch.window + i * 3);
        length += glm::distance(previous, corner);
        previous = corner;
        if (steer < 0 && flatDistanceSquared(corner, rt_.position) > kCornerReached * kCornerReached)
            steer = i;
    }
    // Each corner is within reach, so steer at the last one.
    if (steer < 0) steer = n - 1;
    const bool endSeen = (scratch.windowFlags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    rt_.steering = toVec(scratch.window + steer * 3);
    // step() limits its move to the steering point only when this is set; at a mere corner it may
    // run past.
    rt_.steerIsEnd = endSeen && steer == n - 1;
    if (!endSeen) {
        // Past the window the path is the planned one: its corners are mesh vertices, so they match exactly.
        int found = -1;
        // Corners are passed in order, so the search resumes from the last match instead of the
        // start.
        for (int j = rt_.cornerCursor; j < rt_.cornerCount; ++j) {
            const glm::vec3 d = rt_.corners[static_cast<std::size_t>(j)] - previous;
            if (glm::dot(d, d) < 1e-6f) {
                found = j;
                break;
            }
        }
        // With 5 m to the last corner in the window and 12 m stored for that corner, 17 m remain.
        if (found >= 0) {
            rt_.cornerCursor = found;
            length += rt_.lengthFrom[static_cast<std::size_t>(found)];
        } else {
            // The corridor changed under the plan (a slide, a shove): plan the corners again from here.
            rebuildCornerPlan(system);
            // The new plan starts at the agent, so its first entry is the whole length and
            // replaces the sum instead of adding to it.
            length = rt_.cornerCount > 0 ? rt_.lengthFrom[0] : length + glm::distance(previous, rt_.target);
        }
    }
    rt_.remaining = length;
}

// Repairs the front of the corridor after a move. With corridor 1 2 3 4 and visited 1 2 9, the
// last shared polygon is 2, and the result is 9 2 3 4: from where the agent stands, back to 2 and
// on. Returns false, changing nothing, when the two share no polygon.
bool NavMeshAgent::mergeVisited(const std::uint32_t* visited, int count) {
    std::uint32_t* path = rt_.corridor.data();
    const int size = rt_.corridorSize;
    // The farthest corridor polygon the move went through; the polygons crossed after it lead back to it.
    int onPath = -1, onVisited = -1;
    // The outer loop runs on after a match, so the farthest corridor polygon wins; scanning
    // visited backwards finds the last time the move was in it.
    auto search = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            for (int j = count - 1; j >= 0; --j)
                if (path[i] == visited[j]) {
                    onPath = i;
                    onVisited = j;
                    break;
                }
    };
    search(0, std::min(size, kMergeLookahead));
    // The rest of a long corridor is searched only when the near part has no match.
    if (onPath < 0) search(kMergeLookahead, size);
    if (onPath < 0) return false;
    const int lead = count - 1 - onVisited;
    int keep = size - onPath;
    if (lead + keep > kMaxCorridor) {
        keep = kMaxCorridor - lead;
        rt_.truncated = true;  // the far end fell off: replan when this leg runs out
    }
    // The kept part moves first, since writing the new front would overwrite it. The ranges
    // overlap, hence memmove.
    std::memmove(path + lead, path + onPath, static_cast<std::size_t>(keep) * sizeof(std::uint32_t));
    // Copied in reverse, so path[0] is the polygon the agent ended on.
    for (int k = 0; k < lead; ++k) path[k] = visited[count - 1 - k];
    rt_.corridorSize = lead + keep;
    return true;
}

void NavMeshAgent::step(NavSystem& system, float dt) {
    if (!rt_.onMesh) return;
    // Returning here also keeps dt from being a zero divisor further down.
    if (dt <= 0.0f) {
        writeTransform(0.0f);
        return;
    }
    const float accel = std::max(acceleration, 0.0f);
    glm::vec3 desired(0.0f);
    // A stopped agent keeps its path but wants zero velocity, so it brakes and can resume later.
    if (rt_.hasPath && !isStopped) {
        const float toStop = rt_.remaining - std::max(stoppingDistance, 0.0f);
        glm::vec3 dir = rt_.steering - rt_.position;
        dir.y = 0.0f;
        const float len = glm::length(dir);
        if (toStop > kArrived && len > 1e-5f) {
            // With an acceleration of 8 and 1 m left to stop in, braking caps this at sqrt(2 * 8 *
            // 1) = 4 m/s.
            float want = std::max(speed, 0.0f);
            // Fastest speed from which the acceleration still stops the agent in time.
            if (autoBraking) want = std::min(want, std::sqrt(2.0f * accel * toStop));
            desired = dir * (want / len);
        }
    }
    // The change per step is limited: acceleration 8 over 0.02 s allows 0.16 m/s. This covers
    // speeding up, turning and braking alike.
    rt_.velocity = moveTowards(rt_.velocity, desired, accel * dt);
    glm::vec3 move = rt_.velocity * dt;
    if (rt_.hasPath && rt_.steerIsEnd) {
        // Never past the end of the path, whatever the velocity.
        const float room = std::sqrt(flatDistanceSquared(rt_.steering, rt_.position));
        const float len = glm::length(move);
        if (len > room) {
            move *= room / len;
            // Kept in line with the shortened move, so the velocity matches the real motion.
            rt_.velocity = move / dt;
        }
    }

    // Moves under a micrometre are skipped, which spares an idle agent the surface query.
    if (glm::dot(move, move) > 1e-12f) {
        NavScratch& scratch = system.scratch_;
        const dtNavMeshQuery& query = *system.mesh_.query();
        const glm::vec3 wanted = rt_.position + move;
        const Point3 from(rt_.position), to(wanted);
        float result[3];
        int visitedCount = 0;
        // The move starts from rt_.poly and is held inside the mesh, sliding along its borders.
        // visited lists the polygons crossed, in order.
        const dtStatus status =
            query.moveAlongSurface(rt_.poly, from.v, to.v, &system.mesh_.filter(), result, scratch.visited,
                                   &visitedCount, NavScratch::kMaxVisited);
        if (dtStatusSucceed(status) && visitedCount > 0) {
            rt_.poly = scratch.visited[visitedCount - 1];
            // The move left the corridor altogether, so it shrinks to the current polygon and a
            // new plan is queued.
            if (rt_.hasPath && !mergeVisited(scratch.visited, visitedCount)) {
                rt_.corridor[0] = rt_.poly;
                rt_.corridorSize = 1;
                rt_.pending = true;
                system.queuePlan(*this);
            }
            float h = 0;
            // The surface move does not settle the height, so it is read from the polygon's detail
            // mesh; if that fails the returned height stays.
            if (dtStatusSucceed(query.getPolyHeight(rt_.poly, result, &h))) result[1] = h;
            const glm::vec3 reached = toVec(result);
            // Slid along a wall: keep only the motion that happened.
            if (flatDistanceSquared(reached, wanted) > 1e-6f) {
                rt_.velocity = (reached - rt_.position) / dt;
                rt_.velocity.y = 0.0f;
            }
            rt_.position = reached;
        }
    }

    if (rt_.hasPath) {
        measure(system);
        // The end of this leg is in sight, so the next one is requested before the agent gets
        // there. The pending test avoids queuing it twice.
        if (rt_.truncated && rt_.steerIsEnd && !rt_.pending) {
            rt_.pending = true;
            system.queuePlan(*this);
        }
    }
    writeTransform(dt);
}

void NavMeshAgent::writeTransform(float dt) {
    Transform& t = transform();
    if (updatePosition) {
        const glm::vec3 p = rt_.position + glm::vec3(0.0f, baseOffset, 0.0f);
        t.setPosition(p);
        // Remembering the exact value lets sync() tell the agent's own writes from moves made by
        // others.
        rt_.written = p;
    }
    if (updateRotation && dt > 0.0f) {
        const glm::vec3 flat(rt_.velocity.x, 0.0f, rt_.velocity.z);
        // Below 0.01 m/s the direction is mostly noise, so the agent keeps its facing.
        if (glm::dot(flat, flat) > 1e-4f)
            t.setRotation(rotateTowards(t.rotation(), lookRotation(flat), angularSpeed * dt));
    }
}

}  // namespace engine
