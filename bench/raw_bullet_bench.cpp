// The physics benchmarks' scenes built straight on the collision library, to read the engine's figures
// beside: the same obstacles, casts and resting bodies, through the library's own world and queries.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/scatter.h"

namespace {

// Times closest-hit sphere sweeps, closest-hit rays and fixed dynamics steps on bare Bullet
// worlds. The two query benchmarks fill a CollisionWorld through Scene, while the step benchmark
// takes only shapes and poses from Scene and makes its own rigid bodies. Seeds 7 and 3 match the
// engine benchmarks, and obstacles are drawn before casts from the same generator, so changing a
// seed or that order gives different data. The worlds keep plain pointers, so objects are taken
// out of them before they are freed.
constexpr int kColliders = 300;

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Owns the shapes and objects of one scene.
struct Scene {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Declared after the shapes so that it is destroyed first: the objects point at shapes they do
    // not own.
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // Adds a new shape on each call, so call it once per obstacle. The reference stays good as the
    // vector grows, because only the owning pointers move.
    btCollisionShape& shapeOf(const bench::Obstacle& ob) {
        switch (ob.kind) {
            case bench::Obstacle::Kind::Box:
                // Bullet boxes take half extents: a full size of 3 m becomes 1.5.
                shapes.push_back(std::make_unique<btBoxShape>(bt(ob.size * 0.5f)));
                break;
            case bench::Obstacle::Kind::Sphere:
                shapes.push_back(std::make_unique<btSphereShape>(ob.radius));
                break;
            case bench::Obstacle::Kind::Capsule:
                // Bullet's capsule height runs between the centres of the two caps, so both radii
                // come off the end-to-end height: radius 0.6 and height 4 give 2.8. A wide, short
                // one such as radius 0.9 and height 1 would give -0.8; the clamp to 0 makes it a
                // ball 1.8 m tall.
                shapes.push_back(
                    std::make_unique<btCapsuleShape>(ob.radius, std::max(0.0f, ob.height - 2 * ob.radius)));
                break;
        }
        return *shapes.back();
    }
    static btTransform poseOf(const bench::Obstacle& ob) {
        btQuaternion q(btVector3(0, 1, 0), ob.yawDegrees * SIMD_PI / 180.0f);
        return btTransform(q, bt(ob.position));
    }
    // Hands each object to the callback with its shape and pose already set, since a world
    // computes the bounding box when the object is added. Ownership moves into the vector
    // afterwards, which leaves the object's address unchanged.
    template <class AddFn>
    void addObstacles(std::mt19937& rng, AddFn&& add) {
        for (const bench::Obstacle& ob : bench::scatterObstacles(rng, kColliders)) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shapeOf(ob));
            o->setWorldTransform(poseOf(ob));
            add(*o);
            objects.push_back(std::move(o));
        }
    }
};

// Members are built in this order because the world takes pointers to the three before it.
struct CollisionWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    Scene scene;
    // The scene is destroyed before the world, whose own destructor still visits the objects left
    // in it; removing them here keeps it from reading freed memory.
    ~CollisionWorld() {
        for (auto& o : scene.objects) world.removeCollisionObject(o.get());
    }
};

// 1,000 sphere sweeps (radius 0.3) or rays, up to 30 m, among the 300 obstacles: the library's closest
// convex sweep and closest ray test.
void BM_RawSphereCast(benchmark::State& state) {
    CollisionWorld w;
    std::mt19937 rng(7);
    w.scene.addObstacles(rng, [&](btCollisionObject& o) { w.world.addCollisionObject(&o); });
    w.world.updateAabbs();
    const std::vector<bench::CastRecord> casts = bench::randomCasts(rng, 1000);
    const btSphereShape sphere(0.3f);
    long hits = 0;
    for (auto _ : state) {
        for (const bench::CastRecord& c : casts) {
            const btVector3 from = bt(c.origin), to = bt(c.origin + c.direction * 30.0f);
            // Needs to be new for each cast: it keeps the closest hit fraction so far, and a
            // reused one would ignore farther hits of later casts.
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    // Hits add up over all iterations, so they are divided by all casts made: 4,000 hits in 10
    // iterations of 1,000 casts give 0.4.
    state.counters["hit_ratio"] = double(hits) / double(state.iterations() * casts.size());
}
BENCHMARK(BM_RawSphereCast)->Unit(benchmark::kMicrosecond);

void BM_RawRaycast(benchmark::State& state) {
    CollisionWorld w;
    std::mt19937 rng(7);
    w.scene.addObstacles(rng, [&](btCollisionObject& o) { w.world.addCollisionObject(&o); });
    w.world.updateAabbs();
    const std::vector<bench::CastRecord> casts = bench::randomCasts(rng, 1000);
    long hits = 0;
    for (auto _ : state) {
        for (const bench::CastRecord& c : casts) {
            const btVector3 from = bt(c.origin), to = bt(c.origin + c.direction * 30.0f);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations() * casts.size());
}
BENCHMARK(BM_RawRaycast)->Unit(benchmark::kMicrosecond);

// One fixed step of the library's dynamics world with the 100 spheres resting on the floor among the
// obstacles. Arg 0: deactivation disabled (every body stepped); arg 1: the library's default sleeping.
void BM_RawFixedStepWithRestingBodies(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btRigidBody>> statics, bodies;
    Scene scene;
    // Mass 0 makes a body static in Bullet. With no motion state, its pose comes from the start
    // transform.
    auto addStatic = [&](btCollisionShape& shape, const btTransform& pose) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
        info.m_startWorldTransform = pose;
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get());
    };
    std::mt19937 rng(3);
    for (const bench::Obstacle& ob : bench::scatterObstacles(rng, kColliders))
        addStatic(scene.shapeOf(ob), Scene::poseOf(ob));
    // Half extents again: 200 m wide and 1 m thick, centred at -0.5 so the top lies at height 0.
    // The width matters, as the balls start as far out as -60.
    btBoxShape floor(btVector3(bench::kArea, 0.5f, bench::kArea));
    addStatic(floor, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    btSphereShape ball(0.5f);
    btVector3 inertia;
    // All the balls share this shape and inertia, so the mass of 1 here must match the one given
    // to each body.
    ball.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    for (int i = 0; i < 100; ++i) {
        motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), bt(bench::restingBodyPosition(i)))));
        btRigidBody::btRigidBodyConstructionInfo info(1, motions.back().get(), &ball, inertia);
        // Bullet multiplies the values of the two touching bodies, so zero here removes friction
        // and bounce whatever the other body has.
        info.m_friction = 0;
        info.m_restitution = 0;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (state.range(0) == 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    // Step length and fixed step are equal, so each call runs exactly one substep. Fifty make one
    // simulated second, ample for the 0.1 m drop from 0.6 to the resting height of 0.5.
    for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 1, 0.02f);  // settle
    for (auto _ : state) world.stepSimulation(0.02f, 1, 0.02f);
    int asleep = 0;
    // Counted after the timed loop, so it tells how many sleep at the end of the run, not when
    // timing began.
    for (auto& b : bodies) asleep += b->getActivationState() == ISLAND_SLEEPING;
    state.counters["asleep"] = asleep;
    // The bodies are declared after the world and so die before it; they must leave it first.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& b : statics) world.removeRigidBody(b.get());
}
BENCHMARK(BM_RawFixedStepWithRestingBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
