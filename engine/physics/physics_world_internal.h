#pragma once
// Private to the physics world's own files: the registry's records, the pair bookkeeping, the query and
// motion scratch, and the Impl they all share. Nothing outside engine/physics includes it.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/gtx/quaternion.hpp>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/slot_pool.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/narrow_phase.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/static_geometry.h"
#include "engine/physics/world_shape.h"

namespace engine {
namespace physics_detail {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Gap a rigid body keeps from what stops it.
constexpr float kBodySkin = 0.005f;
// Shapes closer than this (plus a mover's skin) are in contact.
constexpr float kContactOffset = 0.01f;
// Casts reach this far past their range so a hit exactly at the range is not lost to rounding.
constexpr float kRangeSlack = 1e-4f;
constexpr float kBoxMargin = 0.01f;
// Triangles get a thin margin so penetration depths against them stay well defined.
constexpr float kTriangleMargin = 0.01f;
constexpr float kPenetrationSlop = 1e-3f;
constexpr int kBodySlideIterations = 4;
constexpr std::size_t kMaxTouches = 4096;
constexpr int kFilterGroup = 1;  // objects never pair in the broadphase: contacts are found by our own tests

enum class Role { Static, Kinematic, Dynamic, Mover };
enum class Phase { Enter, Stay, Exit };

struct Entry {
    // Valid while registered: the collider leaves the world in its onDisable, before it can be freed.
    Collider* collider = nullptr;
    CharacterController* mover = nullptr;
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;
    std::uint32_t serial = 0;  // 0 marks a free slot
    int body = -1;
    int watch = -1;
    bool inWorld = false;
    bool empty = false;  // a mesh without triangles
    // Colliders near a moving body's collider, gathered once per step for its sweeps, depenetration
    // and contacts: stepCandidates[near, near + nearCount) while nearStep is the current step.
    std::uint32_t nearStep = 0;
    int near = 0, nearCount = 0;
    // The box the broadphase holds for a collider that moves with a body: stretched ahead along its
    // last motion so that a steady mover re-enters the tree every few steps rather than every step.
    btVector3 fatLo{0, 0, 0}, fatHi{0, 0, 0};
    bool fat = false;
    WorldShape shape;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleMesh> mesh;

    SlotHandle handle;  // its slot in the registry's pool

    // What the pool does to a freed entry; its object is already out of the world and keeps its slot.
    void recycle() {
        object.setCollisionShape(nullptr);
        btShape.reset();  // the shape goes before the mesh it points into
        mesh.reset();
        collider = nullptr;
        mover = nullptr;
        transform = nullptr;
        parent = nullptr;
        serial = 0;
        body = -1;
        watch = -1;
        inWorld = false;
        empty = false;
        nearStep = 0;
        near = nearCount = 0;
        fat = false;
        shape = WorldShape{};
        handle = {};
    }

    bool convex() const { return shape.type != ColliderType::Mesh; }
    // Read live: the game may change an object's layer at any time.
    int layer() const {
        const int l = transform->gameObject().layer;
        return l >= 0 && l < LayerMask::kLayerCount ? l : 0;
    }
    bool trigger() const { return !mover && collider->isTrigger; }
    const btConvexShape* convexShape() const { return static_cast<const btConvexShape*>(btShape.get()); }
};

// The pose a collider was last synced at, packed densely so that checking hundreds of colliders for
// motion before each query touches little memory besides their transforms.
struct Watch {
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;
    glm::vec3 pos{0.0f};
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    int entry = -1;
    bool dirty = true;           // shape settings changed, or never synced
    std::uint64_t changeId = 0;  // Impl::poseChanges when the pose last changed
};

struct BodyRec {
    RigidBody* rb = nullptr;  // valid while registered (removed in the body's onDisable)
    std::uint32_t serial = 0;
    std::vector<int> entries;
    glm::vec3 lastPosition{0.0f};
    bool hasLast = false;
    // Sleeping: steps spent still, and what a sleeping body wakes on.
    int stillSteps = 0;
    bool asleep = false;
    std::uint64_t checkMark = 0;                          // poses changed after this wake the body
    std::vector<std::pair<int, std::uint32_t>> partners;  // entries touched when it fell asleep
};

// A body counts as still while it moves less than this per step, and falls asleep after kStepsToSleep.
constexpr float kSleepDistance = 1e-4f;
constexpr float kSleepSpeed = 1e-3f;  // m/s, also rad/s for the spin
constexpr int kStepsToSleep = 25;
// What a body's gathered neighbourhood reaches past its motion: the contact offset and small pushes.
constexpr float kNearSlack = 0.05f;
// Casts up to this long gather their candidates by box rather than by ray.
constexpr float kShortCast = 2.0f;

// Something an actor touched while moving, reported at the next contact pass.
struct Touch {
    int actor = -1, other = -1;
    std::uint32_t actorSerial = 0, otherSerial = 0;
    glm::vec3 point{0.0f}, normal{0.0f};  // normal from the other toward the actor
    glm::vec3 relativeVelocity{0.0f};     // other minus actor
};

struct PairRecord {
    std::uint64_t key = 0;
    int ea = -1, eb = -1;
    std::uint32_t sa = 0, sb = 0;
    Ref<Collider> ca, cb;
    Ref<RigidBody> ba, bb;
    SlotHandle bodyObjectA, bodyObjectB;  // the bodies' objects when they differ from the colliders'
    bool trigger = false;
    bool alive = true;
    bool matched = false;
    bool impact = false;
    glm::vec3 relativeVelocity{0.0f};  // b minus a
    int contactCount = 0;
    std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // normals from b toward a
};

// Open-addressing map from pair keys to indices, reused every step without allocating.
class PairIndex {
public:
    void reset(std::size_t expected) {
        std::size_t cap = 64;
        while (cap < expected * 2 + 16) cap *= 2;
        keys_.assign(cap, 0);
        values_.assign(cap, -1);
        mask_ = cap - 1;
        count_ = 0;
    }
    int find(std::uint64_t key) const {
        for (std::size_t i = slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == 0) return -1;
        }
    }
    // Returns false when full beyond half: the caller re-creates it bigger.
    bool insert(std::uint64_t key, int value) {
        if ((count_ + 1) * 2 > keys_.size()) return false;
        std::size_t i = slot(key);
        while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
        if (keys_[i] == 0) ++count_;
        keys_[i] = key;
        values_[i] = value;
        return true;
    }

private:
    std::size_t slot(std::uint64_t key) const {
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ull;
        key ^= key >> 32;
        return static_cast<std::size_t>(key) & mask_;
    }
    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

// Which registered colliders a query or a motion looks at.
struct Rules {
    unsigned mask = ~0u;
    bool triggers = true;
    bool onlyTriggers = false;
    int excludeEntry = -1;
    int excludeBody = -1;
    int matrixLayer = -1;  // when set, layers the matrix ignores against it are skipped
    int pairWith = -1;     // when set, colliders ignored against this entry are skipped
    const ColliderFilter* filter = nullptr;
};

struct Closest {
    bool valid = false;
    float distance = std::numeric_limits<float>::max();
    glm::vec3 normal{0.0f};  // from b toward a
    glm::vec3 pointOnB{0.0f};
};

// Signed distance between two convex shapes. `extraMarginB` is margin that b has only to keep the
// solver stable (triangles), not as part of its real surface.
Closest closestConvex(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                      const btTransform& tb, float extraMarginB = 0);
bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb, float extraMarginB = 0);

inline glm::quat rotationFromY(const glm::vec3& dir) {
    const float len = glm::length(dir);
    if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
    return glm::rotation(glm::vec3(0, 1, 0), dir / len);
}

struct RayGather : btBroadphaseRayCallback {
    RayGather(const btVector3& from, const btVector3& to, std::vector<int>& out) : out_(out) {
        btVector3 dir = to - from;
        const btScalar len = dir.length();
        if (len > 0) dir /= len;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
    std::vector<int>& out_;
};

inline float size(float v) { return v > 0 && std::isfinite(v) ? v : 0.0f; }

inline glm::quat normalizedOr(const glm::quat& q) {
    const float len = glm::length(q);
    return len > 1e-9f && std::isfinite(len) ? q / len : glm::quat(1, 0, 0, 0);
}

// A query shape with its sizes made safe and, for boxes and capsules, Bullet's shape beside it.
struct PreparedShape {
    explicit PreparedShape(const QueryShape& s)
        : kind(s.kind),
          center(s.center),
          radius(s.kind == QueryShape::Kind::Ray ? 0.0f : size(s.radius)),
          half(size(std::abs(s.halfExtents.x)), size(std::abs(s.halfExtents.y)),
               size(std::abs(s.halfExtents.z))),
          rotation(normalizedOr(s.orientation)),
          p0(s.point0),
          p1(s.point1),
          box(bt(glm::max(half, glm::vec3(1e-5f)))),
          capsule(std::max(radius, 1e-5f), glm::length(s.point1 - s.point0)) {
        switch (kind) {
            case QueryShape::Kind::Ray:
            case QueryShape::Kind::Sphere:
                lo = bt(center - glm::vec3(radius));
                hi = bt(center + glm::vec3(radius));
                break;
            case QueryShape::Kind::Box:
                box.setMargin(0);
                transform = btTransform(bt(rotation), bt(center));
                box.getAabb(transform, lo, hi);
                convex = &box;
                break;
            case QueryShape::Kind::Capsule:
                center = (p0 + p1) * 0.5f;
                transform = btTransform(bt(rotationFromY(p1 - p0)), bt(center));
                lo = bt(glm::min(p0, p1) - glm::vec3(radius));
                hi = bt(glm::max(p0, p1) + glm::vec3(radius));
                convex = &capsule;
                break;
        }
    }
    PreparedShape(const PreparedShape&) = delete;
    PreparedShape& operator=(const PreparedShape&) = delete;

    QueryShape::Kind kind;
    glm::vec3 center;
    float radius;
    glm::vec3 half;
    glm::quat rotation;
    glm::vec3 p0, p1;
    btBoxShape box;
    btCapsuleShape capsule;
    const btConvexShape* convex = nullptr;
    btTransform transform = btTransform::getIdentity();
    btVector3 lo, hi;
};

struct CastRecord {
    float distance = 0;
    glm::vec3 point{0.0f}, normal{0.0f};
    int entry = -1;
};

struct Swept {
    int entry = -1;
    float fraction = 1;
    glm::vec3 point{0.0f}, normal{0.0f};
};

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    static btDefaultCollisionConstructionInfo constructionInfo();

    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;

    // The registry: entries live in the pool (stable addresses); `entries` indexes them by slot, which is
    // also their Bullet user index, and a free slot's entry reads serial 0.
    SlotPool<Entry> entryPool;
    std::vector<Entry*> entries;
    std::vector<Watch> watches;
    // Transform::poseEpoch() at the last full scan; a scan is skipped while no transform moved.
    std::uint64_t syncedEpoch = 0;
    bool forceSync = true;
    int settledSinceRebuild = 0;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::uint32_t nextSerial = 1;
    std::uint64_t poseChanges = 0;  // counts pose changes seen by the sync
    glm::vec3 sleepGravity{0.0f};
    int sleepers = 0;
    bool attachmentsDirty = false;
    std::array<std::uint32_t, LayerMask::kLayerCount> ignored{};
    int liveCount = 0;

    std::vector<Touch> touches;
    std::vector<PairRecord> tracked, building, exits;
    PairIndex prevIndex, buildIndex;
    struct Event {
        Phase phase;
        int index;
    };
    std::vector<Event> events;

    // Scratch, reused so steady-state queries do not allocate. Never iterated across game callbacks.
    std::vector<int> candidates;
    std::vector<int> contactCandidates;
    std::vector<int> sweepCandidates;
    std::vector<int> orphans;
    std::vector<int> stepCandidates;
    std::vector<const btDbvtNode*> walkStack;
    std::uint32_t stepStamp = 0;  // counts fixed steps (never 0 once stepping)
    std::vector<CastRecord> castHits;
    std::vector<Swept> swept;

    std::uint32_t takeSerial();

    bool layersIgnored(int a, int b) const { return (ignored[a] >> b) & 1u; }

    Role role(const Entry& e) const;

    glm::vec3 velocityOf(const Entry& e) const;

    bool accepts(int index, const Rules& f) const;

    // ---- per-pair ignores ------------------------------------------------------------------------

    // Keyed by the colliders' pair ids (kept across disable, given once per collider).
    std::unordered_set<std::uint64_t> ignoredPairs;
    std::uint32_t nextPairId = 1;

    std::uint32_t pairIdOf(Collider& c);

    bool pairIgnored(const Collider& a, const Collider& b) const;
    bool pairIgnored(const Entry& a, const Entry& b) const { return pairIgnored(*a.collider, *b.collider); }

    void dropIgnores(Collider& c);

    // ---- shapes and sync ---------------------------------------------------------------------

    void buildShape(Entry& e);

    btTransform bulletTransform(const Entry& e) const;

    // Returns whether the collider moved or changed.
    bool syncWatch(Watch& w);

    bool syncEntry(Entry& e) { return syncWatch(watches[e.watch]); }

    void syncAll();

    // Puts a collider that is not moving (back) into the broadphase's tree of still proxies, tight.
    void settle(Entry& e);
    // Gives the broadphase the collider's new box; `motion` is how far it moved since the last sync.
    void updateBounds(Entry& e, const glm::vec3& motion);
    void tightBounds(const Entry& e, btVector3& lo, btVector3& hi) const;

    int resolveBody(const Collider& c) const;

    void refreshAttachments();
    // Re-resolves which body moves one registered collider.
    void reattach(int index);

    void syncBody(BodyRec& rec);

    // ---- narrow phase --------------------------------------------------------------------------

    void gatherAabb(const btVector3& lo, const btVector3& hi, std::vector<int>& out);

    // Signed distance from a convex shape to a registered collider; meshes by their nearest triangle
    // within maxDistance.
    Closest closestTo(const btConvexShape* a, const btTransform& ta, const Entry& y, float maxDistance) const;

    // The same for a registered collider at its pose, by closed forms where the pair has them.
    Closest closestOf(const Entry& x, const Entry& y, float maxDistance) const;
    bool sphereTouchesMesh(const glm::vec3& center, float radius, const Entry& y) const;

    bool convexTouchesMesh(const btConvexShape* a, const btTransform& ta, const Entry& y) const;

    // ---- queries -------------------------------------------------------------------------------

    static Rules queryRules(const QueryOptions& o, bool globalHitsTriggers);

    // Every collider hit by the shape moving along `direction`; unsorted, one record per collider.
    void cast(const QueryShape& shape, const glm::vec3& direction, float maxDistance, const Rules& f,
              std::vector<CastRecord>& out);

    // Boxes and capsules have no closed-form cast here: Bullet's convex cast against each candidate.
    void castConvex(const PreparedShape& q, const glm::vec3& dir, float reach, const Rules& f,
                    std::vector<CastRecord>& out);

    bool castMesh(const Entry& e, const glm::vec3& origin, const glm::vec3& dir, float reach, float radius,
                  CastRecord& rec) const;

    // Bullet's convex cast of `shape` from `from` to `to` against one collider: the earliest touch.
    static bool convexCastOnto(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                               const Entry& e, const glm::vec3& dir, float reach, CastRecord& rec);

    RaycastHit toHit(const CastRecord& r) const;

    // Whether the query shape touches a registered collider.
    bool shapeTouches(const PreparedShape& q, const Entry& e) const;

    // Calls `found(entry)` for each collider overlapping the query shape until it returns false.
    template <class Found>
    void overlap(const QueryShape& shape, const Rules& f, Found&& found);

    void deliver(Phase phase, const PairRecord& r, std::uint32_t quietSerial);
    class MoverAdapter;

    // ---- motion --------------------------------------------------------------------------------

    // Sweeps one collider's shape; the closest blocking hit comes back, and what it passes on the way
    // (triggers, or everything for a sweeping trigger) lands in `swept`.
    bool sweep(const Entry& x, const btTransform& from, const glm::vec3& motion, const Rules& f,
               bool passThrough, Swept& best);

    bool sweepSphere(const Entry& x, const btTransform& from, const glm::vec3& motion, const Rules& f,
                     bool passThrough, Swept& best);
    // Keeps what a sweep passed on its way, the earliest once per collider.
    void keepPassed(const Swept& s);
    void addTouch(int actor, const Swept& s, const glm::vec3& relativeVelocity);

    void keepSwept(int actor, float upTo, const glm::vec3& actorVelocity);

    Rules bodyFilter(int bodyIndex, const Entry& x) const;

    void freeze(const RigidBody& rb, glm::vec3& v) const;

    // Triggers (and, for trigger colliders, everything) on the way of a move that nothing blocks.
    void sweepPassage(int bodyIndex, const glm::vec3& motion, const glm::vec3& velocity);

    void moveDynamic(int bodyIndex, glm::vec3& v, float dt);

    void depenetrate(int bodyIndex, glm::vec3& v);
    // Gathers, once for the step, what each of the body's colliders could meet within `reach`.
    void gatherNear(BodyRec& rec, float reach);
    // The colliders gathered for `e` this step; false when it has none (then the caller gathers).
    bool nearOf(const Entry& e, std::span<const int>& out) const;

    void integrate(int bodyIndex, float dt, const glm::vec3& gravity);
    // Sleeping bodies wake on a force, a velocity or a target set, a moved transform, a moved or gone
    // neighbour, a new contact, or a change of gravity.
    void wakeCheck(const glm::vec3& gravity);
    void wake(int bodyIndex);
    // Wakes the sleepers whose boxes overlap a collider's (one that has just come in).
    void wakeAround(const Entry& e);
    // Bodies still for long enough fall asleep (after the contact pass, whose pairs they keep).
    void fallAsleep(bool allowed);

    // ---- contacts ------------------------------------------------------------------------------

    void addPair(int ia, int ib, bool trigger, const ContactPoint& cp, const glm::vec3& relativeVelocity,
                 bool impact);

    // Whether the pair (x actor, y other) can report anything at all.
    bool pairAllowed(const Entry& x, const Entry& y, Role rx, bool trigger) const;

    void findContacts();
    void pushBuilding(const PairRecord& r);
    // A sleeping body's pairs with static colliders and other sleepers go on as they were.
    void keepSleepersPairs();

    void deliverEvents();
};

}  // namespace engine
