#include "engine/physics/physics_world.h"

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
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/static_geometry.h"
#include "engine/physics/world_shape.h"

namespace engine {

using namespace physics_detail;

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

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
    WorldShape shape;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleMesh> mesh;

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
    bool dirty = true;  // shape settings changed, or never synced
};

struct BodyRec {
    RigidBody* rb = nullptr;  // valid while registered (removed in the body's onDisable)
    std::uint32_t serial = 0;
    std::vector<int> entries;
    glm::vec3 lastPosition{0.0f};
    bool hasLast = false;
};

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

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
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
                      const btTransform& tb, float extraMarginB = 0) {
    btVector3 guess = ta.getOrigin() - tb.getOrigin();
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

bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb, float extraMarginB = 0) {
    btVector3 guess = ta.getOrigin() - tb.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(0, 1, 0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r))
        return r.distance <= a->getMargin() + b->getMargin() - extraMarginB;
    return true;
}

glm::quat rotationFromY(const glm::vec3& dir) {
    const float len = glm::length(dir);
    if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
    return glm::rotation(glm::vec3(0, 1, 0), dir / len);
}

struct AabbGather : btBroadphaseAabbCallback {
    explicit AabbGather(std::vector<int>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
    std::vector<int>& out_;
};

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

float size(float v) { return v > 0 && std::isfinite(v) ? v : 0.0f; }

glm::quat normalizedOr(const glm::quat& q) {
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

}  // namespace

// ------------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    static btDefaultCollisionConstructionInfo constructionInfo() {
        btDefaultCollisionConstructionInfo info;
        // The dispatcher's narrow phase is unused (contacts come from our own tests): keep its pools small.
        info.m_defaultMaxPersistentManifoldPoolSize = 32;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
        return info;
    }

    Impl() : config(constructionInfo()), dispatcher(&config), world(&dispatcher, &broadphase, &config) {
        // Objects never pair (see kFilterGroup); deferring keeps the broadphase from even looking.
        broadphase.m_deferedcollide = true;
    }
    ~Impl() {
        for (auto& e : entries)
            if (e && e->inWorld) world.removeCollisionObject(&e->object);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;

    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<int> freeEntries;
    std::vector<Watch> watches;
    // Transform::poseEpoch() at the last full scan; a scan is skipped while no transform moved.
    std::uint64_t syncedEpoch = 0;
    bool forceSync = true;
    int insertsSinceRebuild = 0;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::uint32_t nextSerial = 1;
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
    std::vector<CastRecord> castHits;
    std::vector<Swept> swept;

    std::uint32_t takeSerial() {
        const std::uint32_t s = nextSerial++;
        if (nextSerial == 0) nextSerial = 1;
        return s;
    }

    bool layersIgnored(int a, int b) const { return (ignored[a] >> b) & 1u; }

    Role role(const Entry& e) const {
        if (e.mover) return Role::Mover;
        if (e.body < 0) return Role::Static;
        return bodies[e.body].rb->isKinematic ? Role::Kinematic : Role::Dynamic;
    }

    glm::vec3 velocityOf(const Entry& e) const {
        if (e.mover) return e.mover->velocity();
        if (e.body < 0) return glm::vec3(0.0f);
        const RigidBody& rb = *bodies[e.body].rb;
        return rb.isKinematic ? rb.pointVelocity() : rb.velocity;
    }

    bool accepts(int index, const Rules& f) const {
        if (index < 0 || index >= int(entries.size())) return false;
        const Entry& e = *entries[index];
        if (!e.serial || e.empty) return false;
        const int layer = e.layer();
        if (((f.mask >> layer) & 1u) == 0) return false;
        if (index == f.excludeEntry) return false;
        if (f.excludeBody >= 0 && e.body == f.excludeBody) return false;
        if (f.matrixLayer >= 0 && layersIgnored(f.matrixLayer, layer)) return false;
        if (!f.triggers && e.trigger()) return false;
        if (f.onlyTriggers && !e.trigger()) return false;
        if (f.pairWith >= 0 && pairIgnored(*entries[f.pairWith], e)) return false;
        if (f.filter && !(*f.filter)(*e.collider)) return false;
        return true;
    }

    // ---- per-pair ignores ------------------------------------------------------------------------

    // Keyed by the colliders' pair ids (kept across disable, given once per collider).
    std::unordered_set<std::uint64_t> ignoredPairs;
    std::uint32_t nextPairId = 1;

    std::uint32_t pairIdOf(Collider& c) {
        if (!c.slot_.pairId) c.slot_.pairId = nextPairId++;
        return c.slot_.pairId;
    }

    bool pairIgnored(const Collider& a, const Collider& b) const {
        // Colliders that never ignore anything pay one load each.
        if (!a.slot_.ignores || !b.slot_.ignores) return false;
        return ignoredPairs.count(pairKey(a.slot_.pairId, b.slot_.pairId)) != 0;
    }
    bool pairIgnored(const Entry& a, const Entry& b) const { return pairIgnored(*a.collider, *b.collider); }

    void dropIgnores(Collider& c) {
        if (!c.slot_.ignores) return;
        const std::uint32_t id = c.slot_.pairId;
        // The partner's count is left as it is: a count too high only costs it a lookup.
        std::erase_if(ignoredPairs, [&](std::uint64_t k) {
            return std::uint32_t(k) == id || std::uint32_t(k >> 32) == id;
        });
        c.slot_.ignores = 0;
    }

    // ---- shapes and sync ---------------------------------------------------------------------

    void buildShape(Entry& e) {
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
                box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
                shape = std::move(box);
                break;
            }
            case ColliderType::Capsule: {
                const float r = std::max(w.radius, 1e-4f);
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
                const bool mirrored = w.scale.x * w.scale.y * w.scale.z < 0;
                mesh = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                    const btVector3 p0 = bt(v[idx[i]] * w.scale), p1 = bt(v[idx[i + 1]] * w.scale),
                                    p2 = bt(v[idx[i + 2]] * w.scale);
                    if (mirrored)
                        mesh->addTriangle(p0, p2, p1);
                    else
                        mesh->addTriangle(p0, p1, p2);
                }
                if (mesh->getNumTriangles() == 0) {
                    e.empty = true;
                    shape = std::make_unique<btSphereShape>(1e-4f);
                } else {
                    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                }
                break;
            }
        }
        e.object.setCollisionShape(shape.get());
        e.btShape = std::move(shape);  // the old shape goes before the old mesh it points into
        e.mesh = std::move(mesh);
    }

    btTransform bulletTransform(const Entry& e) const {
        return btTransform(bt(e.shape.upright ? glm::quat(1, 0, 0, 0) : e.shape.rotation),
                           bt(e.shape.position));
    }

    // Returns whether the collider moved or changed.
    bool syncWatch(Watch& w) {
        const Transform& t = *w.transform;
        const Transform* parent = t.parent();
        if (parent != w.parent) {
            w.parent = parent;
            attachmentsDirty = true;
        }
        glm::vec3 p, s;
        glm::quat q;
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
        const bool rebuild = w.dirty || s != w.scale;
        w.pos = p;
        w.rot = q;
        w.scale = s;
        w.dirty = false;
        e.shape = computeWorldShape(*e.collider, p, q, s);
        if (rebuild) buildShape(e);
        e.object.setWorldTransform(bulletTransform(e));
        if (e.inWorld) world.updateSingleAabb(&e.object);
        return true;
    }

    bool syncEntry(Entry& e) { return syncWatch(watches[e.watch]); }

    void syncAll() {
        // Each transform lives in its own object somewhere on the heap: ask for a few ahead so the
        // cache misses overlap instead of queueing.
        constexpr std::size_t kAhead = 8;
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
        if (attachmentsDirty) refreshAttachments();
        // The tree is only ever grown by insertion (Bullet's pair pass, which would tidy it, never runs):
        // rebuild it once enough colliders came in.
        if (insertsSinceRebuild > 16 && insertsSinceRebuild * 4 > liveCount) {
            broadphase.optimize();
            insertsSinceRebuild = 0;
        }
    }

    int resolveBody(const Collider& c) const {
        if (dynamic_cast<const CharacterController*>(&c)) return -1;
        for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
            for (const auto& comp : o->components())
                if (auto* rb = dynamic_cast<const RigidBody*>(comp.get()); rb && rb->slot_.index >= 0)
                    return rb->slot_.index;
        return -1;
    }

    void refreshAttachments() {
        attachmentsDirty = false;
        for (auto& b : bodies) b.entries.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            if (!e.serial) continue;
            e.body = resolveBody(*e.collider);
            if (e.body >= 0) bodies[e.body].entries.push_back(int(i));
        }
    }

    void syncBody(BodyRec& rec) {
        for (int idx : rec.entries) syncEntry(*entries[idx]);
    }

    // ---- narrow phase --------------------------------------------------------------------------

    void gatherAabb(const btVector3& lo, const btVector3& hi, std::vector<int>& out) {
        out.clear();
        AabbGather g(out);
        broadphase.aabbTest(lo, hi, g);
    }

    // Signed distance from a convex shape to a registered collider; meshes by their nearest triangle
    // within maxDistance.
    Closest closestTo(const btConvexShape* a, const btTransform& ta, const Entry& y,
                      float maxDistance) const {
        if (y.convex()) return closestConvex(a, ta, y.convexShape(), y.object.getWorldTransform());
        const btTransform& meshT = y.object.getWorldTransform();
        const btTransform local = meshT.inverse() * ta;
        btVector3 lo, hi;
        a->getAabb(local, lo, hi);
        const btVector3 grow(maxDistance, maxDistance, maxDistance);
        struct Cb : btTriangleCallback {
            const btConvexShape* shape;
            btTransform at;
            Closest best;
            void processTriangle(btVector3* tri, int, int) override {
                btTriangleShape t(tri[0], tri[1], tri[2]);
                t.setMargin(kTriangleMargin);
                const Closest c = closestConvex(shape, at, &t, btTransform::getIdentity(), kTriangleMargin);
                if (c.distance < best.distance) best = c;
            }
        } cb;
        cb.shape = a;
        cb.at = local;
        static_cast<const btConcaveShape*>(y.btShape.get())->processAllTriangles(&cb, lo - grow, hi + grow);
        if (cb.best.valid) {
            cb.best.normal = gl(meshT.getBasis() * bt(cb.best.normal));
            cb.best.pointOnB = gl(meshT * bt(cb.best.pointOnB));
        }
        return cb.best;
    }

    bool sphereTouchesMesh(const glm::vec3& center, float radius, const Entry& y) const {
        const btTransform& meshT = y.object.getWorldTransform();
        const btVector3 c = meshT.invXform(bt(center));
        struct Cb : btTriangleCallback {
            btVector3 c;
            float r2 = 0;
            bool hit = false;
            void processTriangle(btVector3* tri, int, int) override {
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

    bool convexTouchesMesh(const btConvexShape* a, const btTransform& ta, const Entry& y) const {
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

    // ---- queries -------------------------------------------------------------------------------

    static Rules queryRules(const QueryOptions& o, bool globalHitsTriggers) {
        Rules f;
        f.mask = static_cast<unsigned>(o.layerMask);
        f.triggers = o.triggers == QueryTriggerInteraction::Collide ||
                     (o.triggers == QueryTriggerInteraction::UseGlobal && globalHitsTriggers);
        if (o.filter) f.filter = &o.filter;
        return f;
    }

    // Every collider hit by the shape moving along `direction`; unsorted, one record per collider.
    void cast(const QueryShape& shape, const glm::vec3& direction, float maxDistance, const Rules& f,
              std::vector<CastRecord>& out) {
        out.clear();
        const float dirLen = glm::length(direction);
        if (!(dirLen > 1e-12f) || !std::isfinite(dirLen) || !(maxDistance >= 0)) return;
        const glm::vec3 dir = direction / dirLen;
        const float range = std::min(maxDistance, Physics::kMaxQueryDistance);
        const float reach = range + kRangeSlack;
        if (shape.kind == QueryShape::Kind::Box || shape.kind == QueryShape::Kind::Capsule) {
            castConvex(PreparedShape(shape), dir, reach, f, out);
            return;
        }
        const glm::vec3 origin = shape.center;
        const float radius = shape.kind == QueryShape::Kind::Sphere ? size(shape.radius) : 0.0f;
        const btVector3 from = bt(origin), to = bt(origin + dir * reach);
        candidates.clear();
        RayGather g(from, to, candidates);
        broadphase.rayTest(from, to, g, btVector3(-radius, -radius, -radius),
                           btVector3(radius, radius, radius));
        for (int idx : candidates) {
            if (!accepts(idx, f)) continue;
            const Entry& e = *entries[idx];
            const WorldShape& s = e.shape;
            CastHit h;
            CastOutcome oc = CastOutcome::Miss;
            CastRecord rec;
            switch (s.type) {
                case ColliderType::Sphere:
                    oc = castSphere(origin, dir, reach, radius, s.position, s.radius, h);
                    break;
                case ColliderType::Capsule:
                    oc = castCapsule(origin, dir, reach, radius, s.a, s.b, s.radius, h);
                    break;
                case ColliderType::Box:
                    oc = castBox(origin, dir, reach, radius, s.position, s.rotation, s.half, h);
                    break;
                case ColliderType::Mesh:
                    if (castMesh(e, origin, dir, reach, radius, rec)) {
                        rec.entry = idx;
                        out.push_back(rec);
                    }
                    continue;
            }
            if (oc != CastOutcome::Hit) continue;
            rec.distance = h.distance;
            rec.normal = h.normal;
            rec.point = origin + dir * h.distance - h.normal * radius;
            rec.entry = idx;
            out.push_back(rec);
        }
    }

    // Boxes and capsules have no closed-form cast here: Bullet's convex cast against each candidate.
    void castConvex(const PreparedShape& q, const glm::vec3& dir, float reach, const Rules& f,
                    std::vector<CastRecord>& out) {
        const btTransform from = q.transform;
        btTransform to = from;
        to.setOrigin(from.getOrigin() + bt(dir * reach));
        btVector3 lo, hi;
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

    bool castMesh(const Entry& e, const glm::vec3& origin, const glm::vec3& dir, float reach, float radius,
                  CastRecord& rec) const {
        const btTransform from(btQuaternion::getIdentity(), bt(origin));
        const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * reach));
        if (radius <= 0) {
            struct Cb : btCollisionWorld::RayResultCallback {
                btVector3 normal;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                    if (r.m_hitFraction < m_closestHitFraction) {
                        m_closestHitFraction = r.m_hitFraction;
                        m_collisionObject = r.m_collisionObject;
                        normal = normalInWorld ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() *
                                                     r.m_hitNormalLocal;
                    }
                    return m_closestHitFraction;
                }
            } cb;
            cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&e.object),
                                            e.btShape.get(), e.object.getWorldTransform(), cb);
            if (!cb.hasHit()) return false;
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

    // Bullet's convex cast of `shape` from `from` to `to` against one collider: the earliest touch.
    static bool convexCastOnto(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                               const Entry& e, const glm::vec3& dir, float reach, CastRecord& rec) {
        struct Cb : btCollisionWorld::ConvexResultCallback {
            btVector3 normal, point;
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                if (r.m_hitFraction < m_closestHitFraction) {
                    m_closestHitFraction = r.m_hitFraction;
                    normal = normalInWorld ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
                    point = r.m_hitPointLocal;
                }
                return m_closestHitFraction;
            }
        } cb;
        btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(&e.object),
                                            e.btShape.get(), e.object.getWorldTransform(), cb, 0);
        if (!cb.hasHit()) return false;
        rec.distance = cb.m_closestHitFraction * reach;
        glm::vec3 n = cb.normal.length2() > 0 ? gl(cb.normal.normalized()) : -dir;
        if (glm::dot(n, dir) > 0) n = -n;
        rec.normal = n;
        rec.point = gl(cb.point);
        return true;
    }

    RaycastHit toHit(const CastRecord& r) const {
        RaycastHit h;
        h.point = r.point;
        h.normal = r.normal;
        h.distance = r.distance;
        h.collider = entries[r.entry]->collider;
        return h;
    }

    // Whether the query shape touches a registered collider.
    bool shapeTouches(const PreparedShape& q, const Entry& e) const {
        const WorldShape& s = e.shape;
        const float radius = q.radius;
        if (q.kind == QueryShape::Kind::Sphere) {
            const glm::vec3& center = q.center;
            switch (s.type) {
                case ColliderType::Sphere: {
                    const glm::vec3 d = center - s.position;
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
        if (s.type == ColliderType::Mesh) return convexTouchesMesh(q.convex, q.transform, e);
        return convexOverlap(q.convex, q.transform, e.convexShape(), e.object.getWorldTransform());
    }

    // Calls `found(entry)` for each collider overlapping the query shape until it returns false.
    template <class Found>
    void overlap(const QueryShape& shape, const Rules& f, Found&& found) {
        if (shape.kind == QueryShape::Kind::Ray) return;
        const PreparedShape q(shape);
        gatherAabb(q.lo, q.hi, candidates);
        for (int idx : candidates)
            if (accepts(idx, f) && shapeTouches(q, *entries[idx]) && !found(idx)) return;
    }

    void deliver(Phase phase, const PairRecord& r, std::uint32_t quietSerial);
    class MoverAdapter;

    // ---- motion --------------------------------------------------------------------------------

    // Sweeps one collider's shape; the closest blocking hit comes back, and what it passes on the way
    // (triggers, or everything for a sweeping trigger) lands in `swept`.
    bool sweep(const Entry& x, const btTransform& from, const glm::vec3& motion, const Rules& f,
               bool passThrough, Swept& best) {
        struct Cb : btCollisionWorld::ConvexResultCallback {
            Impl* w;
            const Rules* filter;
            bool passThrough;
            bool hasSolid = false;
            Swept solid;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return w->accepts(
                    static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex(), *filter);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                const int idx = r.m_hitCollisionObject->getUserIndex();
                const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                        r.m_hitNormalLocal;
                Swept s{idx, r.m_hitFraction, gl(r.m_hitPointLocal),
                        gl(n.length2() > 0 ? n.normalized() : n)};
                if (passThrough || w->entries[idx]->trigger()) {
                    for (Swept& p : w->swept)
                        if (p.entry == idx) {
                            if (s.fraction < p.fraction) p = s;
                            return m_closestHitFraction;
                        }
                    w->swept.push_back(s);
                    return m_closestHitFraction;
                }
                if (!hasSolid || s.fraction < solid.fraction) {
                    hasSolid = true;
                    solid = s;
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
        if (glm::length(best.normal) < 1e-6f) best.normal = -glm::normalize(motion);
        return true;
    }

    void addTouch(int actor, const Swept& s, const glm::vec3& relativeVelocity) {
        const Entry& a = *entries[actor];
        const Entry& o = *entries[s.entry];
        // One motion appends its touches together: looking back over them is enough to keep one per pair.
        for (auto it = touches.rbegin(); it != touches.rend() && it->actorSerial == a.serial; ++it)
            if (it->otherSerial == o.serial) return;
        // Moves made while no fixed step runs (time scale 0) must not grow the list without end.
        if (touches.size() >= kMaxTouches) return;
        touches.push_back({actor, s.entry, a.serial, o.serial, s.point, s.normal, relativeVelocity});
    }

    void keepSwept(int actor, float upTo, const glm::vec3& actorVelocity) {
        for (const Swept& s : swept)
            if (s.fraction <= upTo) addTouch(actor, s, velocityOf(*entries[s.entry]) - actorVelocity);
        swept.clear();
    }

    Rules bodyFilter(int bodyIndex, const Entry& x) const {
        Rules f;
        f.excludeBody = bodyIndex;
        f.matrixLayer = x.layer();
        f.pairWith = x.object.getUserIndex();
        return f;
    }

    void freeze(const RigidBody& rb, glm::vec3& v) const {
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionX)) v.x = 0;
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionY)) v.y = 0;
        if (hasFlag(rb.constraints, RigidBodyConstraints::FreezePositionZ)) v.z = 0;
    }

    // Triggers (and, for trigger colliders, everything) on the way of a move that nothing blocks.
    void sweepPassage(int bodyIndex, const glm::vec3& motion, const glm::vec3& velocity) {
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

    void moveDynamic(int bodyIndex, glm::vec3& v, float dt) {
        BodyRec& rec = bodies[bodyIndex];
        RigidBody& rb = *rec.rb;
        Transform& t = rb.transform();
        glm::vec3 remaining = v * dt;
        glm::vec3 offset(0.0f);
        std::array<glm::vec3, kBodySlideIterations> planes{};
        int planeCount = 0;
        bool anySolid = false;
        for (int idx : rec.entries)
            anySolid = anySolid || (entries[idx]->convex() && !entries[idx]->trigger());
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
                from.setOrigin(from.getOrigin() + bt(offset));
                Swept hit;
                const bool blocked = sweep(x, from, remaining, bodyFilter(bodyIndex, x), x.trigger(), hit);
                for (const Swept& s : swept)
                    if (passCount < int(passes.size())) passes[passCount++] = {idx, s};
                swept.clear();
                if (blocked && !x.trigger() && (bestActor < 0 || hit.fraction < best.fraction)) {
                    best = hit;
                    bestActor = idx;
                }
            }
            const float upTo = bestActor >= 0 ? best.fraction : 1.0f;
            for (int i = 0; i < passCount; ++i)
                if (passes[i].s.fraction <= upTo)
                    addTouch(passes[i].actor, passes[i].s, velocityOf(*entries[passes[i].s.entry]) - v);
            if (bestActor < 0) {
                offset += remaining;
                break;
            }
            const float advance = std::clamp(best.fraction * len - kBodySkin, 0.0f, len);
            offset += dir * advance;
            addTouch(bestActor, best, velocityOf(*entries[best.entry]) - v);
            if (planeCount < int(planes.size())) planes[planeCount++] = best.normal;
            const std::span<const glm::vec3> active(planes.data(), planeCount);
            v = clipAgainstPlanes(v, active);
            freeze(rb, v);
            remaining = clipAgainstPlanes(dir * (len - advance), active);
            freeze(rb, remaining);
        }
        t.setPosition(t.position() + offset);
    }

    void depenetrate(int bodyIndex, glm::vec3& v) {
        BodyRec& rec = bodies[bodyIndex];
        Transform& t = rec.rb->transform();
        for (int pass = 0; pass < 2; ++pass) {
            bool moved = false;
            for (int idx : rec.entries) {
                const Entry& x = *entries[idx];
                if (!x.convex() || x.trigger()) continue;
                btVector3 lo, hi;
                x.object.getCollisionShape()->getAabb(x.object.getWorldTransform(), lo, hi);
                gatherAabb(lo, hi, contactCandidates);
                Rules f = bodyFilter(bodyIndex, x);
                f.triggers = false;
                for (int j : contactCandidates) {
                    if (!accepts(j, f)) continue;
                    const Closest c =
                        closestTo(x.convexShape(), x.object.getWorldTransform(), *entries[j], 0);
                    if (!c.valid || c.distance > -kPenetrationSlop) continue;
                    const glm::vec3 push = c.normal * (-c.distance);
                    t.setPosition(t.position() + push);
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

    void integrate(int bodyIndex, float dt, const glm::vec3& gravity) {
        BodyRec& rec = bodies[bodyIndex];
        RigidBody& rb = *rec.rb;
        Transform& t = rb.transform();
        const glm::vec3 start = rec.hasLast ? rec.lastPosition : t.position();
        if (rb.hasRotationTarget_) {
            t.setRotation(rb.rotationTarget_);
            rb.hasRotationTarget_ = false;
        }
        if (rb.isKinematic) {
            rb.pendingAcceleration_ = glm::vec3(0.0f);
            if (rb.hasMoveTarget_) {
                rb.hasMoveTarget_ = false;
                syncBody(rec);
                const glm::vec3 motion = rb.moveTarget_ - t.position();
                sweepPassage(bodyIndex, motion, dt > 0 ? motion / dt : glm::vec3(0.0f));
                t.setPosition(rb.moveTarget_);
            }
        } else {
            if (rb.hasMoveTarget_) {
                rb.hasMoveTarget_ = false;
                t.setPosition(rb.moveTarget_);
            }
            glm::vec3 v = rb.velocity;
            if (rb.useGravity) v += gravity * dt;
            v += rb.pendingAcceleration_ * dt;
            rb.pendingAcceleration_ = glm::vec3(0.0f);
            if (rb.drag > 0) v *= 1.0f / (1.0f + rb.drag * dt);
            freeze(rb, v);
            syncBody(rec);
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
                t.setRotation(glm::normalize(q + (spin * q) * (0.5f * dt)));
            }
            syncBody(rec);
            depenetrate(bodyIndex, v);
            rb.velocity = v;
        }
        syncBody(rec);
        const glm::vec3 end = t.position();
        rb.pointVelocity_ = dt > 0 ? (end - start) / dt : glm::vec3(0.0f);
        rec.lastPosition = end;
        rec.hasLast = true;
    }

    // ---- contacts ------------------------------------------------------------------------------

    void addPair(int ia, int ib, bool trigger, const ContactPoint& cp, const glm::vec3& relativeVelocity,
                 bool impact) {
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
                if (&rb->gameObject() != &e.collider->gameObject()) obj = rb->gameObject().handle();
            };
            bodyOf(a, r.ba, r.bodyObjectA);
            bodyOf(b, r.bb, r.bodyObjectB);
            building.push_back(r);
            if (!buildIndex.insert(key, k)) {
                buildIndex.reset(building.size() * 2);
                for (int i = 0; i < int(building.size()); ++i) buildIndex.insert(building[i].key, i);
            }
        }
        PairRecord& r = building[k];
        const bool flip = r.ea != ia;
        ContactPoint c = cp;
        if (flip) c.normal = -c.normal;
        const glm::vec3 rv = flip ? -relativeVelocity : relativeVelocity;
        if (r.contactCount < Collision::kMaxContacts) r.contacts[r.contactCount++] = c;
        if (impact && !r.impact) {
            r.relativeVelocity = rv;
            r.impact = true;
        }
        r.trigger = r.trigger || trigger;
    }

    // Whether the pair (x actor, y other) can report anything at all.
    bool pairAllowed(const Entry& x, const Entry& y, Role rx, bool trigger) const {
        if (x.body >= 0 && x.body == y.body) return false;
        if (layersIgnored(x.layer(), y.layer())) return false;
        if (pairIgnored(x, y)) return false;
        if (trigger) return true;
        if (rx == Role::Dynamic || rx == Role::Mover) return true;
        const Role ry = role(y);
        return ry == Role::Dynamic || ry == Role::Mover;
    }

    void findContacts() {
        building.clear();
        buildIndex.reset(tracked.size() + touches.size());
        for (int i = 0; i < int(entries.size()); ++i) {
            const Entry& x = *entries[i];
            if (!x.serial || x.empty || !x.convex()) continue;
            const Role rx = role(x);
            if (rx == Role::Static) continue;
            const float tol =
                rx == Role::Mover ? std::max(0.0f, x.mover->skinWidth) + kContactOffset : kContactOffset;
            btVector3 lo, hi;
            x.object.getCollisionShape()->getAabb(x.object.getWorldTransform(), lo, hi);
            const btVector3 grow(tol, tol, tol);
            gatherAabb(lo - grow, hi + grow, contactCandidates);
            const glm::vec3 vx = velocityOf(x);
            for (int j : contactCandidates) {
                if (j == i) continue;
                const Entry& y = *entries[j];
                if (!y.serial || y.empty) continue;
                const bool trigger = x.trigger() || y.trigger();
                if (!pairAllowed(x, y, rx, trigger)) continue;
                const float limit = trigger ? 0.0f : tol;
                const Closest c = closestTo(x.convexShape(), x.object.getWorldTransform(), y, limit);
                if (!c.valid || c.distance > limit) continue;
                addPair(i, j, trigger, {c.pointOnB, c.normal, c.distance}, velocityOf(y) - vx, false);
            }
        }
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
            if (tracked[k].alive) prevIndex.insert(tracked[k].key, k);
        }
        events.clear();
        exits.clear();
        for (int k = 0; k < int(building.size()); ++k) {
            const int p = prevIndex.find(building[k].key);
            if (p >= 0) tracked[p].matched = true;
            events.push_back({p >= 0 ? Phase::Stay : Phase::Enter, k});
        }
        for (const PairRecord& r : tracked)
            if (r.alive && !r.matched) {
                exits.push_back(r);
                events.push_back({Phase::Exit, int(exits.size()) - 1});
            }
        std::swap(tracked, building);
    }

    void deliverEvents() {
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
};

// ---- delivery ----------------------------------------------------------------------------------

namespace {
template <class Fn>
void forReceivers(SlotHandle objectHandle, Fn&& fn) {
    // Re-resolved on each call: a callback may deactivate or destroy the object.
    for (std::size_t i = 0;; ++i) {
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

void PhysicsWorld::Impl::deliver(Phase phase, const PairRecord& r, std::uint32_t quietSerial) {
    for (int side = 0; side < 2; ++side) {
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

// ---- mover world -------------------------------------------------------------------------------

// The solver's view of the world: sweeps and overlaps of the controller's own capsule.
class PhysicsWorld::Impl::MoverAdapter final : public MoverWorld {
public:
    MoverAdapter(Impl& w, int self) : w_(w), self_(self) {
        const Entry& e = *w.entries[self];
        filter_.excludeEntry = self;
        filter_.matrixLayer = e.layer();
        filter_.pairWith = self;
        solidFilter_ = filter_;
        solidFilter_.triggers = false;
    }

    bool sweep(const glm::vec3& from, const glm::vec3& motion, MoverHit& hit) override {
        const Entry& e = *w_.entries[self_];
        w_.swept.clear();
        Swept s;
        const bool blocked =
            w_.sweep(e, btTransform(btQuaternion::getIdentity(), bt(from)), motion, filter_, false, s);
        w_.keepSwept(self_, blocked ? s.fraction : 1.0f, e.mover->velocity());
        if (!blocked) return false;
        hit.fraction = s.fraction;
        hit.normal = s.normal;
        hit.point = s.point;
        hit.id = s.entry;
        return true;
    }

    int penetrations(const glm::vec3& at, std::span<MoverPenetration> out) override {
        const Entry& e = *w_.entries[self_];
        const btTransform t(btQuaternion::getIdentity(), bt(at));
        btVector3 lo, hi;
        e.btShape->getAabb(t, lo, hi);
        w_.gatherAabb(lo, hi, w_.contactCandidates);
        int n = 0;
        for (int j : w_.contactCandidates) {
            if (n >= int(out.size())) break;
            if (!w_.accepts(j, solidFilter_)) continue;
            const Closest c = w_.closestTo(e.convexShape(), t, *w_.entries[j], 0);
            if (!c.valid || c.distance >= -1e-4f) continue;
            out[n++] = {c.normal, -c.distance, j};
        }
        return n;
    }

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 MoverHit& hit) override {
        std::vector<CastRecord>& hits = w_.castHits;
        w_.cast(QueryShape::ray(origin), direction, maxDistance, solidFilter_, hits);
        if (hits.empty()) return false;
        const CastRecord& best = *std::min_element(
            hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        hit.fraction = maxDistance > 0 ? best.distance / maxDistance : 0;
        hit.normal = best.normal;
        hit.point = best.point;
        hit.id = best.entry;
        return true;
    }

private:
    Impl& w_;
    int self_;
    Rules filter_, solidFilter_;
};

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

namespace {
bool byDistance(const CastRecord& a, const CastRecord& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.entry < b.entry;
}
}  // namespace

bool PhysicsWorld::castClosest(const QueryShape& shape, const glm::vec3& direction, float maxDistance,
                               const QueryOptions& options, RaycastHit* hit) {
    Impl& w = *impl_;
    if (autoSyncTransforms) w.syncAll();
    w.cast(shape, direction, maxDistance, Impl::queryRules(options, queriesHitTriggers), w.castHits);
    if (w.castHits.empty()) return false;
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
    if (results.empty()) return 0;
    w.overlap(shape, Impl::queryRules(options, queriesHitTriggers), [&](int idx) {
        results[std::size_t(n++)] = w.entries[idx]->collider;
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
        return false;
    });
    return any;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    Impl& w = *impl_;
    const std::uint64_t key = pairKey(w.pairIdOf(a), w.pairIdOf(b));
    if (ignore) {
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

void PhysicsWorld::afterFixedStep() {
    Impl& w = *impl_;
    const float dt = Time::deltaTime();
    w.syncAll();
    for (int i = 0; i < int(w.bodies.size()); ++i)
        if (w.bodies[i].rb) w.integrate(i, dt, gravity);
    w.broadphase.m_sets[0].optimizeIncremental(1);  // keeps the tree fitted to what moves
    w.findContacts();
    w.deliverEvents();
}

void PhysicsWorld::sceneUnloading() { impl_->touches.clear(); }

void PhysicsWorld::add(Collider& collider) {
    Impl& w = *impl_;
    if (collider.slot_.index >= 0) return;
    int idx;
    if (!w.freeEntries.empty()) {
        idx = w.freeEntries.back();
        w.freeEntries.pop_back();
    } else {
        idx = int(w.entries.size());
        w.entries.push_back(std::make_unique<Entry>());
    }
    Entry& e = *w.entries[idx];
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
    ++w.insertsSinceRebuild;
    w.syncEntry(e);
    w.world.addCollisionObject(&e.object, kFilterGroup, 0);
    e.inWorld = true;
    ++w.liveCount;
    e.body = w.resolveBody(collider);
    if (e.body >= 0 && !w.attachmentsDirty) w.bodies[e.body].entries.push_back(idx);
}

void PhysicsWorld::remove(Collider& collider) {
    Impl& w = *impl_;
    const int idx = collider.slot_.index;
    if (idx < 0) return;
    Entry& e = *w.entries[idx];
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
    if (e.body >= 0) std::erase(w.bodies[e.body].entries, idx);
    // Swap-remove the pose watch.
    const int wi = e.watch;
    w.watches[wi] = w.watches.back();
    w.entries[w.watches[wi].entry]->watch = wi;
    w.watches.pop_back();
    e.watch = -1;
    e.object.setCollisionShape(nullptr);
    e.btShape.reset();
    e.mesh.reset();
    e.collider = nullptr;
    e.mover = nullptr;
    e.transform = nullptr;
    e.parent = nullptr;
    e.serial = 0;
    e.body = -1;
    w.freeEntries.push_back(idx);
    --w.liveCount;
    collider.slot_.index = -1;
    // A destroyed collider hears nothing more; a disabled one still hears that its contacts ended.
    const std::uint32_t quiet = collider.destroyed() ? serial : 0;
    if (collider.destroyed()) w.dropIgnores(collider);
    for (const PairRecord& r : ending) w.deliver(Phase::Exit, r, quiet);
}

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
    body.slot_.index = idx;
    w.attachmentsDirty = true;
}

void PhysicsWorld::remove(RigidBody& body) {
    Impl& w = *impl_;
    const int idx = body.slot_.index;
    if (idx < 0) return;
    BodyRec& rec = w.bodies[idx];
    for (int e : rec.entries) w.entries[e]->body = -1;
    rec.entries.clear();
    rec.rb = nullptr;
    rec.serial = 0;
    w.freeBodies.push_back(idx);
    body.slot_.index = -1;
    w.attachmentsDirty = true;
}

RigidBody* PhysicsWorld::attachedBody(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parentObject())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->slot_.index >= 0) return rb;
    return nullptr;
}

MoveResult PhysicsWorld::moveCharacter(CharacterController& controller, const glm::vec3& motion,
                                       bool wasGrounded) {
    Impl& w = *impl_;
    MoveResult r;
    const int idx = controller.slot_.index;
    if (idx < 0) return r;
    if (autoSyncTransforms)
        w.syncAll();
    else
        w.syncEntry(*w.entries[idx]);
    Entry& e = *w.entries[idx];
    r.position = e.shape.position;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return r;
    Impl::MoverAdapter mover(w, idx);
    MoverSettings s;
    s.skinWidth = controller.skinWidth;
    s.slopeLimit = controller.slopeLimit;
    s.stepOffset = controller.stepOffset;
    s.bottom = 0.5f * glm::length(e.shape.b - e.shape.a) + e.shape.radius;
    const glm::vec3 start = e.shape.position;
    r = solveCharacterMove(s, start, motion, wasGrounded, mover);
    const glm::vec3 moved = r.position - start;
    Transform& t = controller.transform();
    t.setPosition(t.position() + moved);
    w.syncEntry(e);
    const float dt = Time::deltaTime();
    const glm::vec3 velocity = dt > 0 ? moved / dt : glm::vec3(0.0f);
    controller.velocity_ = velocity;
    for (int i = 0; i < r.contactCount; ++i) {
        const MoverContact& c = r.contacts[i];
        if (c.id < 0 || c.id >= int(w.entries.size()) || !w.entries[c.id]->serial) continue;
        w.addTouch(idx, Swept{c.id, 0, c.point, c.normal}, w.velocityOf(*w.entries[c.id]) - velocity);
    }
    return r;
}

int PhysicsWorld::colliderCount() const { return impl_->liveCount; }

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
