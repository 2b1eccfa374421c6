// Query filters and per-pair ignores: what a caller or a pair of colliders can leave out, and what that
// costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "physics_helpers.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Names = std::vector<std::string>;
using QTI = QueryTriggerInteraction;

// Works on its own copy. Used where the order between different pairs is not part of what is
// tested.
Names sorted(Names n) {
    std::sort(n.begin(), n.end());
    return n;
}

// A null collider yields "?", so a missing hit shows up as a wrong name in the comparison instead
// of a crash.
std::string nameOf(const Collider* c) { return c ? c->gameObject().name : "?"; }

// Along +Z from the origin: "Near" (sphere, surface at 4), "Far" (box, near face at 9), "Farther"
// (capsule lying across the axis, side at 13.5). Every query below sees all three unfiltered.
class QueryFilterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        near_ = &sphere("Near", {0, 0, 5}, 1.0f);
        box("Far", {0, 0, 10}, {2, 2, 2});
        GameObject& cap = GameObject::create("Farther");
        cap.transform().setPosition({0, 0, 14});
        // Height 3 along X makes the capsule span x = -1.5 to 1.5, so casts along Z meet its side
        // and not a cap.
        auto& c = cap.addComponent<CapsuleCollider>();
        c.setRadius(0.5f);
        c.setHeight(3.0f);
        c.setDirection(Axis::X);
    }
    GameObject& Near() { return *near_; }
    // Kept because several tests need this object's collider or transform as the thing to leave
    // out.
    GameObject* near_ = nullptr;
};

// Each query kind, run with a filter; returns what it reports, nearest first for the casts.
using Query = std::function<Names(ColliderFilter)>;

// Keeps the order of the hits, so comparing the names also checks that they come nearest first.
Names hitNames(std::span<const RaycastHit> hits) {
    Names out;
    for (const RaycastHit& h : hits) out.push_back(nameOf(h.collider.get()));
    return out;
}
Names colliderNames(std::span<Collider* const> cs) {
    // The set puts the names in alphabetical order, which is why the expected overlap lists are
    // written that way.
    std::set<std::string> sorted;  // overlaps come in no particular order
    for (Collider* c : cs) sorted.insert(nameOf(c));
    return {sorted.begin(), sorted.end()};
}

const glm::vec3 kO(0.0f), kZ(0, 0, 1);
// Near's surface at z = 6 is 3.5 away, Farther's at 13.5 is 4 away, and Far contains the point.
const glm::vec3 kMid(0, 0, 9.5f);  // an overlap centre from which all three are within 5

// One row for each query function, so that a single test can put all of them through the same
// checks.
struct FilterCase {
    const char* kind;
    // Hides the differing signatures: all other arguments are fixed inside, and only the filter is
    // left open.
    Query run;
    Names all;             // unfiltered
    Names withoutNearest;  // the filter refuses the nearest (or, for overlaps, "Near")
};

std::vector<FilterCase> filterCases() {
    const Names casts{"Near", "Far", "Farther"};
    const Names overlaps{"Far", "Farther", "Near"};
    const Names castsLeft{"Far", "Farther"};
    const Names overlapsLeft{"Far", "Farther"};
    // Turns a single-hit query into a list of one or no names. `h` is read only on a hit. The
    // lambdas below hold a copy of this helper, because they run after this function has returned.
    auto first = [](const RaycastHit& h, bool hit) {
        return hit ? Names{nameOf(h.collider.get())} : Names{};
    };
    return {
        {"raycast",
         [=](ColliderFilter f) {
             RaycastHit h;
             // `h` is passed by reference, so it does not matter that the query filling it is
             // another argument of the same call: both are evaluated before the body of `first`
             // reads it.
             return first(
                 h, Physics::raycast(kO, kZ, h, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         {"Near"},
         {"Far"}},
        {"raycastAll",
         [](ColliderFilter f) {
             return hitNames(
                 Physics::raycastAll(kO, kZ, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         casts, castsLeft},
        {"raycastNonAlloc",
         [](ColliderFilter f) {
             // Eight slots for three colliders, so the buffer's size never cuts a result short
             // here.
             std::array<RaycastHit, 8> buf;
             const int n = Physics::raycastNonAlloc(kO, kZ, buf, 100, Physics::kDefaultRaycastLayers,
                                                    QTI::UseGlobal, f);
             // Only the first `n` slots were written, so the rest of the buffer is left out of the
             // span.
             return hitNames(std::span(buf.data(), std::size_t(n)));
         },
         casts, castsLeft},
        {"linecast",
         [=](ColliderFilter f) {
             RaycastHit h;
             // Takes an end point instead of a direction and length; the segment reaches z = 100,
             // the same stretch the rays cover.
             return first(h, Physics::linecast(kO, {0, 0, 100}, &h, Physics::kDefaultRaycastLayers,
                                               QTI::UseGlobal, f));
         },
         {"Near"},
         {"Far"}},
        {"sphereCast",
         [=](ColliderFilter f) {
             RaycastHit h;
             return first(h, Physics::sphereCast(kO, 0.3f, kZ, h, 100, Physics::kDefaultRaycastLayers,
                                                 QTI::UseGlobal, f));
         },
         {"Near"},
         {"Far"}},
        {"sphereCastAll",
         [](ColliderFilter f) {
             return hitNames(Physics::sphereCastAll(kO, 0.3f, kZ, 100, Physics::kDefaultRaycastLayers,
                                                    QTI::UseGlobal, f));
         },
         casts, castsLeft},
        {"sphereCastNonAlloc",
         [](ColliderFilter f) {
             std::array<RaycastHit, 8> buf;
             const int n = Physics::sphereCastNonAlloc(kO, 0.3f, kZ, buf, 100, Physics::kDefaultRaycastLayers,
                                                       QTI::UseGlobal, f);
             return hitNames(std::span(buf.data(), std::size_t(n)));
         },
         casts, castsLeft},
        {"box castAll",
         [](ColliderFilter f) {
             // The box is given by half extents of 0.3 and lies around the origin, clear of all
             // three colliders.
             return hitNames(Physics::castAll(QueryShape::box(kO, glm::vec3(0.3f)), kZ, 100,
                                              Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         casts, castsLeft},
        {"capsule castNonAlloc",
         [](ColliderFilter f) {
             std::array<RaycastHit, 8> buf;
             // A short upright capsule, reaching 0.5 above and below the axis, swept along Z.
             const int n = Physics::castNonAlloc(QueryShape::capsule({0, -0.3f, 0}, {0, 0.3f, 0}, 0.2f), kZ,
                                                 buf, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal, f);
             return hitNames(std::span(buf.data(), std::size_t(n)));
         },
         casts, castsLeft},
        {"overlapSphere",
         [](ColliderFilter f) {
             return colliderNames(
                 Physics::overlapSphere(kMid, 5, Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         overlaps, overlapsLeft},
        {"overlapSphereNonAlloc",
         [](ColliderFilter f) {
             std::array<Collider*, 8> buf{};
             const int n = Physics::overlapSphereNonAlloc(kMid, 5, buf, Physics::kDefaultRaycastLayers,
                                                          QTI::UseGlobal, f);
             return colliderNames(std::span(buf.data(), std::size_t(n)));
         },
         overlaps, overlapsLeft},
        {"overlapBox",
         [](ColliderFilter f) {
             // These are half extents: around z = 9.5 the box covers 4.5 to 14.5, which reaches
             // into Near (4 to 6), Far (9 to 11) and Farther (13.5 to 14.5).
             return colliderNames(Physics::overlapBox(kMid, {1, 1, 5}, glm::quat(1, 0, 0, 0),
                                                      Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         overlaps, overlapsLeft},
        {"overlapBoxNonAlloc",
         [](ColliderFilter f) {
             std::array<Collider*, 8> buf{};
             const int n = Physics::overlapBoxNonAlloc(kMid, {1, 1, 5}, buf, glm::quat(1, 0, 0, 0),
                                                       Physics::kDefaultRaycastLayers, QTI::UseGlobal, f);
             return colliderNames(std::span(buf.data(), std::size_t(n)));
         },
         overlaps, overlapsLeft},
        {"overlapCapsule",
         [](ColliderFilter f) {
             // The segment runs from Near's centre to Farther's and passes through Far, so all
             // three overlap it.
             return colliderNames(Physics::overlapCapsule({0, 0, 5}, {0, 0, 14}, 0.5f,
                                                          Physics::kDefaultRaycastLayers, QTI::UseGlobal, f));
         },
         overlaps, overlapsLeft},
        {"overlapCapsuleNonAlloc",
         [](ColliderFilter f) {
             std::array<Collider*, 8> buf{};
             const int n = Physics::overlapCapsuleNonAlloc({0, 0, 5}, {0, 0, 14}, 0.5f, buf,
                                                           Physics::kDefaultRaycastLayers, QTI::UseGlobal, f);
             return colliderNames(std::span(buf.data(), std::size_t(n)));
         },
         overlaps, overlapsLeft},
    };
}

TEST_F(QueryFilterTest, RefusingTheNearestGivesTheNextForEveryQueryKind) {
    for (const FilterCase& c : filterCases()) {
        SCOPED_TRACE(c.kind);
        // An empty filter has to behave like no filter. This also proves that the scene gives the
        // query something to refuse.
        EXPECT_EQ(c.run({}), c.all);
        // Fresh for each query kind, since the duplicate check below is about a single query.
        std::vector<std::string> asked;
        auto notNear = [&](const Collider& col) {
            asked.push_back(nameOf(&col));
            return col.gameObject().name != "Near";
        };
        // A refused collider must not hide what lies behind it: the single-hit kinds have to go on
        // to Far, not report a miss.
        EXPECT_EQ(c.run(notNear), c.withoutNearest);
        // Once per candidate at most: no collider is asked about twice.
        EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size());
        // With everything refused, lists come back empty and the single-hit kinds return false.
        EXPECT_EQ(c.run([](const Collider&) { return false; }), Names{});
    }
}

TEST_F(QueryFilterTest, BoxAndCapsuleCastsStopWhereTheShapeFirstTouches) {
    struct Case {
        const char* name;
        QueryShape shape;
        const char* first;
        float distance;
    };
    // Near's surface is at z = 4. The box leads by 0.3, giving 3.7; turned by 45 degrees it leads
    // with an edge, 0.3 * sqrt(2) = 0.424 ahead, giving about 3.576; the capsule leads by its
    // radius, giving 3.8. The last box starts inside Near, which is then not reported, and its
    // front at 5.3 travels 3.7 to Far's face at 9.
    const Case cases[] = {
        {"box", QueryShape::box(kO, glm::vec3(0.3f)), "Near", 3.7f},
        {"turned box",
         QueryShape::box(kO, {0.3f, 0.3f, 0.3f}, glm::angleAxis(0.25f * 3.14159265f, glm::vec3(0, 1, 0))),
         "Near", 4.0f - 0.3f * 1.41421356f},
        {"capsule across the way", QueryShape::capsule({-1, 0, 0}, {1, 0, 0}, 0.2f), "Near", 3.8f},
        {"box starting inside Near", QueryShape::box({0, 0, 5}, glm::vec3(0.3f)), "Far", 9.0f - 5.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit h;
        ASSERT_TRUE(Physics::cast(c.shape, kZ, h, 100));
        EXPECT_EQ(nameOf(h.collider.get()), c.first);
        EXPECT_NEAR(h.distance, c.distance, 2e-3f);
        // The normal faces back along the cast, from the surface that was hit toward the moving
        // shape.
        EXPECT_NEAR(h.normal.z, -1.0f, 1e-2f);
    }
    RaycastHit h;
    // The same box needs 3.7 to touch Near, so a range of 3.6 ends just short.
    EXPECT_FALSE(Physics::cast(QueryShape::box(kO, glm::vec3(0.3f)), kZ, h, 3.6f)) << "out of range";
}

TEST_F(QueryFilterTest, AskedOnlyAboutWhatPassesTheMaskAndTheTriggerRule) {
    // Both extra objects lie on the ray ahead of Near. This one is excluded by its layer; the zone
    // below passes the mask but is a trigger.
    sphere("Hidden", {0, 0, 2}, 0.5f, LayerMask::kIgnoreRaycast);
    box("Zone", {0, 0, 3}, {2, 2, 0.2f}, LayerMask::kDefault, true);
    std::vector<std::string> asked;
    auto all = [&](const Collider& c) {
        asked.push_back(nameOf(&c));
        return true;
    };
    // The hits are not used. What counts is which colliders the filter was asked about, and it
    // accepts all of them so that it cannot shorten the search itself.
    Physics::raycastAll(kO, kZ, 100, Physics::kDefaultRaycastLayers, QTI::Ignore, all);
    // Compared as sets, so the order in which candidates are visited is left open.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()),
              (std::set<std::string>{"Near", "Far", "Farther"}));
}

TEST_F(QueryFilterTest, SkipSelfAndParentsSkipsTheWieldersOwnBody) {
    // A wielder standing in the ray's way with its weapon on a child: the weapon's ray starts inside
    // nothing but the wielder's body lies ahead of it.
    GameObject& body = sphere("Body", {0, 0, 2}, 0.5f);
    GameObject& weapon = GameObject::create("Weapon");
    // The weapon has no collider. Its transform is only the place from which the filter looks up
    // through the parents.
    weapon.transform().setParent(&body.transform());
    RaycastHit h;
    // Starting at the weapon, the filter refuses colliders on it and on its ancestors, which takes
    // Body out and leaves Near as the first hit.
    ASSERT_TRUE(Physics::raycast(kO, kZ, h, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal,
                                 SkipSelfAndParents{&weapon.transform()}));
    EXPECT_EQ(nameOf(h.collider.get()), "Near");
    ASSERT_TRUE(Physics::raycast(kO, kZ, h, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal,
                                 SkipSelfAndParents{&Near().transform()}));
    EXPECT_EQ(nameOf(h.collider.get()), "Body") << "another object's hierarchy skips nothing of the wielder";
    // With no transform given, the filter refuses nothing.
    ASSERT_TRUE(Physics::raycast(kO, kZ, h, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal,
                                 SkipSelfAndParents{}));
    EXPECT_EQ(nameOf(h.collider.get()), "Body");
}

TEST_F(QueryFilterTest, FilteredBufferedQueriesAllocateNothing) {
    std::array<RaycastHit, 4> hits;
    std::array<Collider*, 4> found{};
    const Collider* skip = Near().getComponent<Collider>();
    // Compares addresses and captures a single pointer. Collecting names, as the other tests do,
    // would allocate and spoil the count.
    auto notNear = [skip](const Collider& c) { return &c != skip; };
    // Runs each kind of query that writes to a caller's buffer or returns a plain bool, and adds
    // up the results, so one number shows whether any of them changed.
    auto runAll = [&] {
        int n = Physics::raycastNonAlloc(kO, kZ, hits, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal,
                                         notNear);
        n += Physics::sphereCastNonAlloc(kO, 0.3f, kZ, hits, 100, Physics::kDefaultRaycastLayers,
                                         QTI::UseGlobal, notNear);
        n += Physics::castNonAlloc(QueryShape::box(kO, glm::vec3(0.3f)), kZ, hits, 100,
                                   Physics::kDefaultRaycastLayers, QTI::UseGlobal, notNear);
        n += Physics::overlapSphereNonAlloc(kMid, 5, found, Physics::kDefaultRaycastLayers, QTI::UseGlobal,
                                            notNear);
        n += Physics::overlapBoxNonAlloc(kMid, {1, 1, 5}, found, glm::quat(1, 0, 0, 0),
                                         Physics::kDefaultRaycastLayers, QTI::UseGlobal, notNear);
        n += Physics::overlapCapsuleNonAlloc({0, 0, 5}, {0, 0, 14}, 0.5f, found,
                                             Physics::kDefaultRaycastLayers, QTI::UseGlobal, notNear);
        RaycastHit one;
        // The bool counts as 0 or 1 in the sum.
        n += Physics::raycast(kO, kZ, one, 100, Physics::kDefaultRaycastLayers, QTI::UseGlobal, notNear);
        n += Physics::checkSphere(kMid, 5, Physics::kDefaultRaycastLayers, QTI::UseGlobal, notNear);
        return n;
    };
    const int warm = runAll();  // scratch space grows on first use
    const long before = testing_support::allocations;
    // Repeated, so that an occasional allocation shows as well as one made on each call.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(runAll(), warm);
    EXPECT_EQ(testing_support::allocations - before, 0);
    // With Near refused, the six buffered queries report Far and Farther, 2 each, and the two
    // yes-or-no queries add 1 each: 14. This rules out a zero allocation count that came from
    // finding nothing.
    EXPECT_EQ(warm, 2 + 2 + 2 + 2 + 2 + 2 + 1 + 1);
}

// ---- per-pair ignores ------------------------------------------------------------------------------

class PairIgnoreTest : public testing_support::EngineTest {
protected:
    // A fixed frame of 0.02 s makes frame counts convert to time: 50 frames are one second.
    PairIgnoreTest() { setFrameTime(0.02); }
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();

    GameObject& faller(const std::string& name, float x) {
        // The underside starts at y = 0.75, above a floor whose top is at 0.
        GameObject& o = sphere(name, {x, 1, 0}, 0.25f);
        o.addComponent<RigidBody>();
        record(o, events);
        return o;
    }
    // Dereferences directly, so the object must have a collider.
    static Collider& col(GameObject& o) { return *o.getComponent<Collider>(); }
};

TEST_F(PairIgnoreTest, ABodyPassesThroughWhatItIgnoresAndRestsOnTheRest) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // The two stand 4 apart over the same floor, so they do not touch each other and differ only
    // in the ignore.
    GameObject& a = faller("A", -2);
    GameObject& b = faller("B", 2);
    Physics::ignoreCollision(col(a), col(floor));
    // A repeated call with the arguments swapped has to leave the same single ignore in place, and
    // the queries below have to find it in both orders.
    Physics::ignoreCollision(col(floor), col(a));  // idempotent, either order
    EXPECT_TRUE(Physics::getIgnoreCollision(col(a), col(floor)));
    EXPECT_TRUE(Physics::getIgnoreCollision(col(floor), col(a)));
    EXPECT_FALSE(Physics::getIgnoreCollision(col(b), col(floor)));
    // One second of free fall is about 4.9 m, which would take A from 1 to about -3.9, far past
    // the limit of -1. B lands after about 0.4 s and comes to rest at its radius.
    stepFrames(50);
    EXPECT_LT(a.transform().position().y, -1.0f) << "fell through the floor it ignores";
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f);
    // An ignored pair is silent as well as passable.
    EXPECT_TRUE(only(*events, "A").empty());
    EXPECT_EQ(collapsed(only(*events, "B")), (Names{"B collision-enter Floor", "B collision-stay Floor"}));
}

TEST_F(PairIgnoreTest, TriggersSkipTheIgnoredPairOnlyAndResumeWhenTheIgnoreEnds) {
    GameObject& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    record(zone, events);
    GameObject& a = sphere("A", {0, 0, 0}, 0.5f);
    GameObject& b = sphere("B", {1, 0, 0}, 0.5f);
    // Kinematic bodies stay in place inside the zone but still take part in trigger contacts;
    // static ones would report nothing.
    for (GameObject* o : {&a, &b}) o->addComponent<RigidBody>().isKinematic = true;
    Physics::ignoreCollision(col(a), col(zone));
    stepFrames(3);
    EXPECT_EQ(collapsed(only(*events, "Zone")), (Names{"Zone trigger-enter B", "Zone trigger-stay B"}));
    events->clear();
    // Lifting the ignore during an overlap counts as a new contact for A, while B's contact
    // carries on.
    Physics::ignoreCollision(col(a), col(zone), false);
    EXPECT_FALSE(Physics::getIgnoreCollision(col(a), col(zone)));
    stepFrames(1);
    // One frame gives one entry for each pair, so no collapsing is needed. Sorting removes the
    // order between the pairs.
    EXPECT_EQ(sorted(*events), (Names{"Zone trigger-enter A", "Zone trigger-stay B"}));
    events->clear();
    Physics::ignoreCollision(col(zone), col(a));
    stepFrames(1);
    // Ignoring again ends A's contact within one frame, and B still sees a plain stay.
    EXPECT_EQ(sorted(*events), (Names{"Zone trigger-exit A", "Zone trigger-stay B"}));
}

TEST_F(PairIgnoreTest, TheMoverWalksThroughWhatItIgnoresOnly) {
    box("Floor", {0, -0.5f, 0}, {60, 1, 60}, LayerMask::kGround);
    // This wall fills z = 1.9 to 2.1; the one the player does not ignore fills 4.9 to 5.1.
    GameObject& ghostWall = box("GhostWall", {0, 1, 2}, {4, 2, 0.2f});
    box("Wall", {0, 1, 5}, {4, 2, 0.2f});
    GameObject& p = GameObject::create("Player");
    p.transform().setPosition({0, 0.3f, 0});
    auto& cc = p.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    // The controller is itself passed as one side of the pair, so an ignore also applies to
    // movement made through move().
    Physics::ignoreCollision(cc, col(ghostWall));
    for (int i = 0; i < 80; ++i) {
        // Eighty moves of 0.1 would reach z = 8 if nothing were in the way, past both walls. The
        // small downward part brings the player down to the floor and keeps it there.
        cc.move({0, -0.05f, 0.1f});
        stepFrames(1);
    }
    const float z = p.transform().position().z;
    EXPECT_GT(z, 3.0f) << "walked through the ignored wall";
    // The wall's front face is at 4.9. Less 0.5 for the controller's own extent, the player may
    // get no further than 4.4, with a small tolerance.
    EXPECT_LT(z, 5.0f - 0.1f - 0.5f + 1e-3f) << "stopped by the other";
}

TEST_F(PairIgnoreTest, EndsWhenEitherColliderIsDestroyedAndSurvivesADisable) {
    GameObject& a = sphere("A", {0, 0, 0}, 0.5f);
    GameObject& b = sphere("B", {3, 0, 0}, 0.5f);
    GameObject& c = sphere("C", {6, 0, 0}, 0.5f);
    Physics::ignoreCollision(col(a), col(b));
    Physics::ignoreCollision(col(a), col(c));
    // A collider paired with itself is accepted but not stored, which the count of 2 below
    // confirms.
    Physics::ignoreCollision(col(a), col(a));  // nothing to ignore
    EXPECT_FALSE(Physics::getIgnoreCollision(col(a), col(a)));
    PhysicsWorld& world = PhysicsWorld::get();
    EXPECT_EQ(world.ignoredPairCount(), 2);
    // Switching a collider off and on again must not drop its ignores; only destruction does.
    col(b).setEnabled(false);
    col(b).setEnabled(true);
    EXPECT_TRUE(Physics::getIgnoreCollision(col(a), col(b)));
    destroy(b);
    // destroy() takes effect at the end of a frame, so the count changes only after this step. The
    // pair of A and C does not involve B and has to remain.
    stepFrames(1);
    EXPECT_EQ(world.ignoredPairCount(), 1);
    EXPECT_TRUE(Physics::getIgnoreCollision(col(a), col(c)));
    destroy(a);
    stepFrames(1);
    // A was the first collider of its pair and B the second of its own, so both sides have been
    // shown to clear their entries.
    EXPECT_EQ(world.ignoredPairCount(), 0);
}

}  // namespace
