/*
 * Lays six colliders out along +Z and checks what rays, sphere casts and overlap tests report
 * about them: which collider, at what distance, and with which normal and point. Tables of cases
 * drive the cast and overlap tests, so a new case is usually one more row whose expected numbers
 * follow from the scene's face positions. Later tests move, scale, disable or re-layer colliders
 * between queries, where the order of the steps matters. Smaller suites at the end cover bounds
 * arithmetic, layer names and masks, and the matrix of layer pairs that ignore each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/static_reset.h"
#include "physics_helpers.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kInf = Physics::kInfinity;
using QTI = QueryTriggerInteraction;

// Along +Z from the origin: a thin trigger, a sphere, a hidden sphere, a box, a capsule, an NPC box.
class QueryTest : public testing_support::EngineTest {
protected:
    // The expected distances in the tests below are worked out from these faces, so moving or
    // resizing one shape changes many of them. The box helper takes full sizes: a size of 2
    // centred at z 20 puts the near face at 19.
    void SetUp() override {
        box("Trigger", {0, 0, 5}, {2, 2, 0.2f}, LayerMask::kDefault, true);  // near face at 4.9
        sphere("Sphere", {0, 0, 10}, 1.0f);                                  // surface at 9
        sphere("Hidden", {0, 0, 15}, 0.5f, LayerMask::kIgnoreRaycast);       // surface at 14.5
        box("Box", {0, 0, 20}, {2, 2, 2});                                   // near face at 19
        GameObject& cap = GameObject::create("Capsule");
        cap.transform().setPosition({0, 0, 30});
        auto& c = cap.addComponent<CapsuleCollider>();
        c.setRadius(0.5f);
        c.setHeight(3.0f);                                   // side at z 29.5
        box("Npc", {0, 0, 40}, {2, 2, 2}, LayerMask::kNpc);  // near face at 39
    }

    // A cast that misses can leave the hit without an object, and the failure message for an
    // unexpected hit still prints this name, so a null object becomes "?" instead of being
    // dereferenced.
    static std::string nameOf(const RaycastHit& h) { return h.gameObject() ? h.gameObject()->name : "?"; }
};

// One cast along +Z against the unchanged scene, together with the first hit it should report.
struct CastCase {
    const char* name;
    glm::vec3 origin;
    float radius;  // 0 casts a ray
    float maxDistance;
    // One bit per layer, so a single layer is 1 shifted by its number.
    int mask;
    QTI triggers;
    const char* expect;  // "" for no hit
    // How far the ray or the sphere's centre travels, not how far away the contact point is.
    // Unused when no hit is expected.
    float distance;
};

const CastCase kCastCases[] = {
    {"ray passes an ignored trigger",
     {0, 0, 0},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Sphere",
     9},
    {"ray stops at an included trigger",
     {0, 0, 0},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Collide,
     "Trigger",
     4.9f},
    {"ray hit exactly at the range",
     {0, 0, 0},
     0,
     9.0f,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Sphere",
     9},
    {"ray just short of the surface",
     {0, 0, 0},
     0,
     8.99f,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "",
     0},
    {"mask selects the NPC layer only", {0, 0, 0}, 0, kInf, 1 << LayerMask::kNpc, QTI::Collide, "Npc", 39},
    {"default mask skips Ignore Raycast",
     {0, 0, 12},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     7},
    {"all layers include Ignore Raycast",
     {0, 0, 12},
     0,
     kInf,
     Physics::kAllLayers,
     QTI::Ignore,
     "Hidden",
     2.5f},
    {"ray from inside a sphere skips it",
     {0, 0, 10},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     9},
    {"ray from inside a box skips it",
     {0, 0.5f, 20.5f},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Capsule",
     9},
    {"ray from a sphere's surface skips it",
     {0, 0, 9},
     0,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     10},
    {"sphere cast meets the sphere",
     {0, 0, 0},
     0.5f,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Sphere",
     8.5f},
    {"sphere cast exactly at the range",
     {0, 0, 0},
     0.5f,
     8.5f,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Sphere",
     8.5f},
    {"sphere cast just short", {0, 0, 0}, 0.5f, 8.49f, Physics::kDefaultRaycastLayers, QTI::Ignore, "", 0},
    {"sphere cast starting overlapped skips it",
     {0, 0, 8.8f},
     0.5f,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     9.7f},
    {"sphere cast grazes the sphere",
     {1.4f, 0, 0},
     0.5f,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Sphere",
     10 - std::sqrt(1.5f * 1.5f - 1.4f * 1.4f)},
    {"sphere cast grazes a box edge",
     {1.4f, 0, 12},
     0.5f,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     18.7f - 12},
    {"sphere cast misses beside the box",
     {1.51f, 0, 12},
     0.5f,
     15,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "",
     0},
    {"sphere cast meets a box corner",
     {1.3f, 1.3f, 12},
     0.5f,
     kInf,
     Physics::kDefaultRaycastLayers,
     QTI::Ignore,
     "Box",
     19 - std::sqrt(0.25f - 2 * 0.09f) - 12},
};

// Runs the whole table inside one test. The scene is only read, so the rows do not depend on each
// other or on their order.
TEST_F(QueryTest, CastCasesReportTheExpectedFirstHit) {
    for (const CastCase& c : kCastCases) {
        // Adds the row's name to any failure below, since the assertions are shared by all rows.
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // A radius of 0 selects the ray; the remaining arguments are the same for both kinds of
        // cast.
        const bool got =
            c.radius > 0
                ? Physics::sphereCast(c.origin, c.radius, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers)
                : Physics::raycast(c.origin, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        // A row without an expected name must miss. It skips the checks below, as there is no hit
        // for them to examine.
        if (std::string(c.expect).empty()) {
            EXPECT_FALSE(got) << "hit " << nameOf(hit) << " at " << hit.distance;
            continue;
        }
        // Stops the test here on a miss, because the fields of the hit mean nothing without one.
        ASSERT_TRUE(got);
        EXPECT_EQ(nameOf(hit), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // This holds for grazing contacts too. In the sphere graze the centre stops at (1.4, 0,
        // 9.46), so the normal is (1.4, 0, -0.54) / 1.5, with a z of about -0.36.
        EXPECT_LT(hit.normal.z, 0) << "the normal faces the caster";
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        // The point lies on the surface, one radius off the swept centre along the normal.
        const glm::vec3 centre = c.origin + glm::vec3(0, 0, hit.distance);
        // For a ray the radius is 0, so this reduces to the point being the origin plus the
        // distance along +Z.
        EXPECT_NEAR(glm::length(hit.point - (centre - hit.normal * c.radius)), 0.0f, 2e-3f);
    }
}

// Growing the box by the radius gives rounded edges, not square ones. The start is 0.4 outside
// both faces, sqrt(0.32) = 0.566 from the edge and so clear of it by more than 0.5. Treating the
// grown box as square would count this start as overlapped and skip the box.
TEST_F(QueryTest, SphereCastFromBesideABoxEdgeMeetsTheRoundedEdge) {
    // Starts within the box grown by the radius but clear of its rounded edge.
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({1.4f, 1.4f, 20}, 0.5f, {-1, 0, 0}, hit, 5));
    EXPECT_EQ(nameOf(hit), "Box");
    // With y fixed 0.4 above the edge, contact comes when x is 0.3 beyond it: 1.4 - 1.3 = 0.1. The
    // normal is then (0.3, 0.4) / 0.5 = (0.6, 0.8).
    EXPECT_NEAR(hit.distance, 0.1f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(0.6f, 0.8f, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(1, 1, 20)), 0, 1e-4f);
    // Moving along Z keeps the centre 0.566 from the edge, and the range ends at z 20.5, still
    // beside the box, so the gap never closes.
    EXPECT_FALSE(Physics::sphereCast({1.4f, 1.4f, 20}, 0.5f, {0, 0, 1}, hit, 0.5f))
        << "along the edge: no hit";
}

// The first two casts pass no trigger option and so follow the global setting; the last one passes
// its own.
TEST_F(QueryTest, GlobalTriggerSettingAppliesWhenAsked) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Trigger") << "queries see triggers by default";
    // With the setting off, the same ray goes through the trigger at 4.9 and reaches the sphere at
    // 9.
    Physics::setQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Sphere");
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Collide));
    EXPECT_EQ(nameOf(hit), "Trigger") << "an explicit option beats the global one";
}

TEST_F(QueryTest, AllHitsAreSortedOnePerCollider) {
    // Starting at z -1 keeps the origin outside every shape. All layers and triggers are asked
    // for, so all six colliders must appear.
    const auto hits = Physics::raycastAll({0, 0, -1}, {0, 0, 1}, kInf, Physics::kAllLayers, QTI::Collide);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(nameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Sphere", "Hidden", "Box", "Capsule", "Npc"}));
    // Strictly increasing distances rule out equal entries as well as wrong order.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    // The range of 25 takes the centre to z 33.8 and the sphere's front to 34.3, short of the NPC
    // box at 39. The hidden sphere is left out by the mask and the trigger by the option.
    const auto swept = Physics::sphereCastAll({0, 0, 8.8f}, 0.5f, {0, 0, 1}, 25,
                                              Physics::kDefaultRaycastLayers, QTI::Ignore);
    names.clear();
    for (const auto& h : swept) names.push_back(nameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Capsule"}))
        << "the start-overlapped sphere is left out";
}

// The caller's array sets the limit. The return value is the number of hits stored, so a full
// buffer cannot be told from one that was too small.
TEST_F(QueryTest, BufferedCastsKeepTheClosestAndReturnTheCapacityOnOverflow) {
    std::array<RaycastHit, 2> small;
    EXPECT_EQ(Physics::sphereCastNonAlloc({0, 0, -1}, 0.25f, {0, 0, 1}, small, kInf, Physics::kAllLayers,
                                          QTI::Collide),
              2);
    // Six colliders lie in the way, so these two must be the nearest, not just the first ones the
    // search happened to visit.
    EXPECT_EQ(nameOf(small[0]), "Trigger");
    EXPECT_EQ(nameOf(small[1]), "Sphere");

    std::array<RaycastHit, 10> large;
    // With room to spare the count is the real number of hits, 6, and not the capacity of 10.
    EXPECT_EQ(Physics::sphereCastNonAlloc({0, 0, -1}, 0.25f, {0, 0, 1}, large, kInf, Physics::kAllLayers,
                                          QTI::Collide),
              6);
    EXPECT_EQ(Physics::raycastNonAlloc({0, 0, -1}, {0, 0, 1}, small, kInf, Physics::kAllLayers, QTI::Collide),
              2);
    // The line at y 5 passes above every shape, the tallest being the capsule, which ends at y
    // 1.5.
    EXPECT_EQ(Physics::raycastNonAlloc({0, 5, -1}, {0, 0, 1}, small), 0);
}

// Overlap results are compared as a set of names, which makes the checks independent of the order
// in which colliders are returned.
std::set<std::string> names(const std::vector<Collider*>& cs) {
    std::set<std::string> out;
    for (Collider* c : cs) out.insert(c->gameObject().name);
    return out;
}

// Shapes that just touch count as overlapping: a sphere of radius 2 at z 7 reaches the one whose
// surface is at 9, while 1.99 does not.
TEST_F(QueryTest, OverlapsFindTouchingShapesWithMaskAndTriggerOptions) {
    struct OverlapCase {
        const char* name;
        std::vector<Collider*> found;
        std::set<std::string> expect;
    };
    // Turned by 45 degrees, a box with half size 0.5 reaches 0.707 along X. Centred at x 1.65 its
    // edge is at 0.943, inside the sphere's radius of 1; at 1.75 it is at 1.043, outside. Unturned
    // at 1.65 its face is at 1.15 and misses, which shows that the rotation is used.
    const glm::quat tilt = aboutY(45);
    // The queries run while this array is built, so every result is taken before the loop starts
    // comparing. overlapBox takes half sizes: 10.5 around z 30 spans 19.5 to 40.5. The box corner
    // at (1, 1, 21) is sqrt(0.27) = 0.52 from the test centre, between the radii 0.5 and 0.53.
    const OverlapCase cases[] = {
        {"sphere inside a sphere", Physics::overlapSphere({0, 0, 10}, 0.1f), {"Sphere"}},
        {"sphere exactly touching",
         Physics::overlapSphere({0, 0, 7}, 2.0f, Physics::kDefaultRaycastLayers, QTI::Ignore),
         {"Sphere"}},
        {"sphere just apart",
         Physics::overlapSphere({0, 0, 7}, 1.99f, Physics::kDefaultRaycastLayers, QTI::Ignore),
         {}},
        {"sphere with triggers", Physics::overlapSphere({0, 0, 7.5f}, 2.6f), {"Trigger", "Sphere"}},
        {"sphere without triggers",
         Physics::overlapSphere({0, 0, 7.5f}, 2.6f, Physics::kDefaultRaycastLayers, QTI::Ignore),
         {"Sphere"}},
        {"sphere on the NPC mask", Physics::overlapSphere({0, 0, 30}, 12, 1 << LayerMask::kNpc), {"Npc"}},
        {"sphere reaching a capsule side", Physics::overlapSphere({1.0f, 0, 30}, 0.5f), {"Capsule"}},
        {"sphere by a box corner", Physics::overlapSphere({1.3f, 1.3f, 21.3f}, 0.53f), {"Box"}},
        {"sphere off a box corner", Physics::overlapSphere({1.3f, 1.3f, 21.3f}, 0.5f), {}},
        {"box around the sphere", Physics::overlapBox({0, 0, 10}, {0.1f, 0.1f, 0.1f}), {"Sphere"}},
        {"turned box reaches the sphere",
         Physics::overlapBox({1.65f, 0, 10}, {0.5f, 0.5f, 0.5f}, tilt),
         {"Sphere"}},
        {"turned box short of the sphere", Physics::overlapBox({1.75f, 0, 10}, {0.5f, 0.5f, 0.5f}, tilt), {}},
        {"box across two boxes",
         Physics::overlapBox({0, 0, 30}, {0.1f, 0.1f, 10.5f}),
         {"Box", "Capsule", "Npc"}},
        {"capsule through boxes", Physics::overlapCapsule({0, 0, 12}, {0, 0, 28}, 0.2f), {"Box"}},
        {"capsule with all layers",
         Physics::overlapCapsule({0, 0, 12}, {0, 0, 28}, 0.2f, Physics::kAllLayers),
         {"Hidden", "Box"}},
        {"capsule touching a capsule", Physics::overlapCapsule({1, -3, 30}, {1, 3, 30}, 0.5f), {"Capsule"}},
        {"capsule clear of a capsule", Physics::overlapCapsule({1.01f, -3, 30}, {1.01f, 3, 30}, 0.5f), {}},
        {"axis-aligned box short of the sphere", Physics::overlapBox({1.65f, 0, 10}, {0.5f, 0.5f, 0.5f}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.found), c.expect);
    }
    EXPECT_TRUE(Physics::checkSphere({0, 0, 10}, 0.1f));
    EXPECT_FALSE(Physics::checkSphere({0, 0, 15}, 0.1f)) << "Ignore Raycast is outside the default mask";
    EXPECT_TRUE(Physics::checkSphere({0, 0, 15}, 0.1f, Physics::kAllLayers));
}

// Overlap order is not checked here, unlike that of the buffered casts: on overflow the test asks
// only for two different colliders.
TEST_F(QueryTest, BufferedOverlapsFillAndReturnTheCapacityOnOverflow) {
    // Starts out null, so the checks below prove that both slots were written.
    std::array<Collider*, 2> small{};
    // The radius of 30 covers z -10 to 50 and with it all six colliders, three times what the
    // buffer holds.
    EXPECT_EQ(Physics::overlapSphereNonAlloc({0, 0, 20}, 30, small, Physics::kAllLayers), 2);
    EXPECT_NE(small[0], nullptr);
    EXPECT_NE(small[1], nullptr);
    EXPECT_NE(small[0], small[1]);
    std::array<Collider*, 8> large{};
    EXPECT_EQ(Physics::overlapSphereNonAlloc({0, 0, 20}, 30, large, Physics::kAllLayers), 6);
    EXPECT_EQ(Physics::overlapBoxNonAlloc({0, 0, 20}, {1, 1, 30}, small, glm::quat(1, 0, 0, 0),
                                          Physics::kAllLayers),
              2);
    EXPECT_EQ(Physics::overlapCapsuleNonAlloc({0, 0, 0}, {0, 0, 50}, 1, small), 2);
    EXPECT_EQ(Physics::overlapSphereNonAlloc({0, 50, 0}, 1, small), 0);
}

// Each step builds on the state the one before it left, so the steps cannot be reordered without
// working out the distances again.
TEST_F(QueryTest, CollidersFollowTheirTransformsAndSettings) {
    GameObject& s = *GameObject::find("Sphere");
    auto& col = *s.getComponent<SphereCollider>();
    RaycastHit hit;

    s.transform().setPosition({0, 5, 10});
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Box") << "moved out of the ray by its transform";

    // The query just above has already brought the world to the pose at y 5. From here on a
    // transform change stays unseen until syncTransforms is called.
    Physics::setAutoSyncTransforms(false);
    s.transform().setPosition({0, 0, 10});
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Box") << "without auto sync the old pose stays";
    Physics::syncTransforms();
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Sphere");
    // Turned back on because the transform change further down relies on being picked up by the
    // next query.
    Physics::setAutoSyncTransforms(true);

    // The surface moves to z 10 - 2 = 8 with no explicit sync call.
    col.setRadius(2);
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_NEAR(hit.distance, 8, 1e-4f);
    // The centre is an offset in the object's own space: 10 - 1 - 2 = 7.
    col.setCenter({0, 0, -1});
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_NEAR(hit.distance, 7, 1e-4f);
    // Scale applies to both radius and offset, which gives 10 - 0.5 - 1 = 8.5.
    s.transform().setLocalScale({0.5f, 0.5f, 0.5f});  // radius 1, centre offset -0.5
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);

    // The object stays active and only the collider is switched off, whereas the next step leaves
    // the collider on and deactivates its object.
    col.setEnabled(false);
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Box") << "a disabled collider is out of the world";
    col.setEnabled(true);
    s.setActive(false);
    ASSERT_TRUE(
        Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, Physics::kDefaultRaycastLayers, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Box") << "so is one on an inactive object";
    s.setActive(true);
    // The layer is a plain field with no setter call, so the query has to take the current value.
    // The mask now admits both this sphere and the NPC box at 39, and the sphere is nearer.
    s.layer = LayerMask::kNpc;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, 1 << LayerMask::kNpc, QTI::Ignore));
    EXPECT_EQ(nameOf(hit), "Sphere") << "a layer change is seen at once";
}

// The parent's turn of 90 degrees about Y carries local +Z onto world +X, which puts the child at
// 10 + 2 = 12. Its half size of 0.5 places the face at x 12.5, so the ray from x 20 travels 7.5.
TEST_F(QueryTest, ChildCollidersUseTheWorldPose) {
    GameObject& parent = GameObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(aboutY(90));
    GameObject& child = box("Child", {0, 0, 0}, {1, 1, 1});
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({0, 0, 2});  // world (12, 0, 0)
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({20, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(nameOf(hit), "Child");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    // Only the parent is touched. The child now spans z 2.5 to 3.5, away from the ray at z 0.
    parent.transform().setPosition({10, 0, 3});
    EXPECT_FALSE(Physics::raycast({20, 0, 0}, {-1, 0, 0}, hit, 15)) << "moving the parent moves the child";
}

TEST_F(QueryTest, TriangleMeshesAreOneSidedForRays) {
    GameObject& floor = GameObject::create("Floor");
    floor.transform().setPosition({0, -5, 0});
    auto& mesh = floor.addComponent<MeshCollider>();
    // Two triangles wound clockwise seen from above: the face points up.
    mesh.setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    // The point x 1, z 1 lies on the diagonal shared by the two triangles, so this also checks
    // that a ray cannot slip through the seam.
    ASSERT_TRUE(Physics::raycast({1, 0, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(nameOf(hit), "Floor");
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // The range of 5 takes the ray from y -8 to -3, past the floor at -5, so it is the facing that
    // makes it miss and not the distance.
    EXPECT_FALSE(Physics::raycast({1, -8, 1}, {0, 1, 0}, hit, 5)) << "from behind the face passes";
    ASSERT_TRUE(Physics::sphereCast({1, 0, 1}, 0.5f, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 3e-3f);
    EXPECT_NEAR(hit.point.y, -5, 3e-3f);
    // The centre is 0.2 below the floor, less than the radius, so the sweep starts in contact.
    EXPECT_FALSE(Physics::sphereCast({1, -5.2f, 1}, 0.5f, {0, -1, 0}, hit, 3))
        << "starting overlapped: skipped";
    EXPECT_EQ(names(Physics::overlapSphere({0, -4.6f, 0}, 0.5f)), std::set<std::string>{"Floor"});
    // The box reaches down to y -5.1 and crosses the floor; with a half height of 0.3 it ends at
    // -4.9 and stays clear.
    EXPECT_EQ(names(Physics::overlapBox({0, -4.6f, 0}, {0.5f, 0.5f, 0.5f})), std::set<std::string>{"Floor"});
    EXPECT_TRUE(Physics::overlapBox({0, -4.6f, 0}, {0.5f, 0.3f, 0.5f}).empty());
    EXPECT_EQ(names(Physics::overlapCapsule({0, -4.8f, -2}, {0, -4.8f, 2}, 0.25f)),
              std::set<std::string>{"Floor"});
}

// Both corners count as inside, so the limits are inclusive. The two boxes compared last share
// just the corner (1, 2, 4).
TEST(PhysicsValues, BoundsContainTheirFaces) {
    const Bounds b = Bounds::fromMinMax({-1, 0, 2}, {1, 2, 4});
    EXPECT_TRUE(b.contains({1, 2, 4}));
    EXPECT_TRUE(b.contains({-1, 0, 2}));
    EXPECT_FALSE(b.contains({1.0001f, 1, 3}));
    EXPECT_EQ(b.size(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(b.intersects(Bounds::fromMinMax({1, 2, 4}, {3, 3, 5}))) << "touching boxes intersect";
}

// A separate fixture gives these tests an engine without the row of colliders that QueryTest sets
// up.
class BoundsTest : public testing_support::EngineTest {};

TEST_F(BoundsTest, ColliderBoundsFollowPoseScaleAndCentre) {
    // The size of 4 along Z turns onto X, giving half sizes of 2 on X and 1 on Z.
    GameObject& o = box("B", {1, 2, 3}, {2, 2, 4}, 0, false, aboutY(90));
    const Bounds b = o.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2, 1e-5f) << "the long side turned onto X";
    EXPECT_NEAR(b.extents.z, 1, 1e-5f);
    GameObject& s = sphere("S", {0, 0, 0}, 0.5f);
    // The uneven scale acts on the centre per axis, 1 * 3 = 3, but on the radius by its largest
    // value, 0.5 * 3 = 1.5, even along X.
    s.transform().setLocalScale({1, 3, 1});
    s.getComponent<SphereCollider>()->setCenter({0, 1, 0});
    const Bounds sb = s.getComponent<SphereCollider>()->bounds();
    EXPECT_NEAR(sb.center.y, 3, 1e-5f);
    EXPECT_NEAR(sb.extents.x, 1.5f, 1e-5f) << "a sphere takes the largest scale";
}

class LayerTest : public testing_support::EngineTest {};

TEST_F(LayerTest, NamesMasksAndTheCollisionMatrix) {
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    for (const char* n : {"Ignore Raycast", "Player", "NPC", "Bullet", "Structure", "Ground"}) {
        const int layer = LayerMask::nameToLayer(n);
        EXPECT_GT(layer, 0) << n;
        EXPECT_EQ(LayerMask::layerToName(layer), n);
    }
    EXPECT_EQ(LayerMask::nameToLayer("Nope"), -1);
    // An unknown name adds nothing to the mask. Its layer number is -1, which must not be used as
    // a shift count.
    EXPECT_EQ(LayerMask::getMask({"NPC", "Player", "Nope"}),
              (1 << LayerMask::nameToLayer("NPC")) | (1 << LayerMask::nameToLayer("Player")));
    EXPECT_FALSE(LayerMask::contains(Physics::kDefaultRaycastLayers, LayerMask::kIgnoreRaycast));
    EXPECT_TRUE(LayerMask::contains(Physics::kDefaultRaycastLayers, LayerMask::kNpc));
    // Set only so that the reset below has something to undo: the added name must go while the
    // built-in ones stay.
    LayerMask::setLayerName(20, "Water");
    EXPECT_EQ(LayerMask::nameToLayer("Water"), 20);
    StaticReset::resetAll();  // what every new engine does
    EXPECT_EQ(LayerMask::nameToLayer("Water"), -1);
    EXPECT_EQ(LayerMask::nameToLayer("NPC"), LayerMask::kNpc);
    // Layer 40 has no bit in a 32-bit mask, so the name is refused with a logged error.
    LayerMask::setLayerName(40, "Bad");
    EXPECT_TRUE(log().contains(LogLevel::Error, "out of range"));

    const int p = LayerMask::kPlayer, b = LayerMask::kBullet;
    for (int i = 0; i < 3; ++i) Physics::ignoreLayerCollision(p, b);  // once per shot: idempotent
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(b, p)) << "symmetric";
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(p, p));
    // One call with the layers swapped undoes all three calls above, so the pair holds a flag and
    // not a count.
    Physics::ignoreLayerCollision(b, p, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(p, b));
}

}  // namespace
