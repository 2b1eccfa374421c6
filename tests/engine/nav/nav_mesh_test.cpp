#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "nav_test_geometry.h"

using namespace engine;

namespace {

float pathLength(const std::vector<glm::vec3>& corners) {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

bool hasError(const LogCapture& log, const std::string& part) {
    for (const LogEntry& e : log.entries())
        if (e.level == LogLevel::Error && e.text.find(part) != std::string::npos) return true;
    return false;
}

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mesh.build(nav_test::arena(), NavBuildSettings{})); }
    NavMesh mesh;
};

TEST_F(NavMeshTest, SamplePositionFindsNearestWalkablePoint) {
    struct Case {
        const char* what;
        glm::vec3 point;
        float maxDistance;
        bool found;
        glm::vec3 expected;  // checked when found
        float tolerance;
    };
    // The wall is x in [-0.5, 0.5], z in [-4, 4]; ground keeps the 0.5 m agent radius from it and from the
    // map edge at +-10, give or take the voxel error (under a cell).
    const Case cases[] = {
        {"open ground, from above", {-5, 0.3f, 2}, 1, true, {-5, 0, 2}, 0.05f},
        {"beside the wall, inside the radius", {0.7f, 0, 0}, 1, true, {1.0f, 0, 0}, 0.2f},
        {"inside the wall, close enough", {0.3f, 0, 0}, 1, true, {1.0f, 0, 0}, 0.2f},
        {"inside the wall, radius too small", {0.0f, 0, 0}, 0.6f, false, {}, 0},
        {"past the map edge, in reach", {10.5f, 0, 3}, 1.5f, true, {9.5f, 0, 3}, 0.2f},
        {"past the map edge, out of reach", {14, 0, 3}, 2, false, {}, 0},
        {"high above the ground", {-5, 6, 2}, 3, false, {}, 0},
        {"negative radius", {-5, 0, 2}, -1, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavHit hit = mesh.samplePosition(c.point, c.maxDistance);
        EXPECT_EQ(hit.found, c.found);
        if (!c.found || !hit.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(hit.position.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
        EXPECT_LE(glm::distance(hit.position, c.point), c.maxDistance + 1e-3f);
    }
}

TEST_F(NavMeshTest, ObstaclesAreCarvedOutOfTheGround) {
    // Near the wall the mesh keeps the agent radius (less a cell of voxel error) from it; a little farther
    // out the ground is untouched.
    for (float z = -3.5f; z <= 3.5f; z += 0.5f) {
        for (float x : {-0.9f, -0.6f, 0.0f, 0.6f, 0.9f}) {
            const NavHit hit = mesh.samplePosition({x, 0, z}, 0.3f);
            EXPECT_EQ(hit.found, std::abs(x) > 0.8f) << x << ", " << z;
            if (hit.found) {
                EXPECT_GE(std::abs(hit.position.x), 0.5f + 0.5f - 0.25f) << x << ", " << z;
            }
        }
        for (float x : {-1.3f, 1.3f}) {
            const NavHit hit = mesh.samplePosition({x, 0, z}, 0.3f);
            ASSERT_TRUE(hit.found) << x << ", " << z;
            EXPECT_LT(glm::distance(hit.position, glm::vec3(x, 0, z)), 0.01f);
        }
    }
    // The tall block's top stays as an island but is not linked to the ground.
    const NavHit top = mesh.samplePosition({6, 3.1f, -6}, 0.5f);
    ASSERT_TRUE(top.found);
    EXPECT_NEAR(top.position.y, 3.0f, 0.15f);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(mesh.calculatePath({-5, 0, -6}, {6, 3, -6}, corners));
    EXPECT_LT(corners.back().y, 0.2f) << "the path must end on the ground next to the block";
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(mesh.calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // Around the end of the wall, kept 0.5 m off it: (-1, 4.5) then (1, 4.5) (or the mirror at z = -4.5).
    const float expected = 2 * std::hypot(4.0f, 4.5f) + 2.0f;
    EXPECT_NEAR(pathLength(corners), expected, 0.3f);
    EXPECT_NEAR(std::abs(corners[1].z), 4.5f, 0.3f);
    // No leg of the path crosses the wall.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i - 1], b = corners[i];
        if ((a.x < 0) != (b.x < 0)) {
            const float t = a.x / (a.x - b.x);
            EXPECT_GT(std::abs(a.z + t * (b.z - a.z)), 4.0f);
        }
    }
}

TEST(NavMeshBuildTest, RefusesBadInput) {
    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.build({}, NavBuildSettings{}));
    EXPECT_FALSE(mesh.built());
    EXPECT_TRUE(log.entries().empty()) << "an empty level is not an error";

    StaticGeometry broken = nav_test::arena();
    broken.indices.push_back(static_cast<int>(broken.vertices.size()));
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    EXPECT_FALSE(mesh.build(broken, NavBuildSettings{}));
    EXPECT_TRUE(hasError(log, "index out of range"));

    struct Bad {
        const char* field;
        NavBuildSettings settings;
    };
    NavBuildSettings climb, slope, radius, cell;
    climb.agentMaxClimb = climb.agentHeight;
    slope.agentMaxSlope = 90;
    radius.agentRadius = -0.1f;
    cell.cellSize = 0;
    for (const Bad& b : {Bad{"agentMaxClimb", climb}, Bad{"agentMaxSlope", slope}, Bad{"agentRadius", radius},
                         Bad{"cellSize", cell}}) {
        EXPECT_FALSE(mesh.build(nav_test::arena(), b.settings)) << b.field;
        EXPECT_TRUE(hasError(log, b.field)) << b.field;
    }
    EXPECT_FALSE(mesh.built());

    // Only walls, nothing to stand on below the slope limit.
    StaticGeometry walls;
    nav_test::addQuad(walls, {0, 0, 0}, {0, 3, 0}, {0, 3, 5}, {0, 0, 5}, {-1, 0, 0});
    EXPECT_FALSE(mesh.build(walls, NavBuildSettings{}));
}

TEST(NavMeshBuildTest, SlopeAndClimbLimitsDecideWhatIsWalkable) {
    // Flat ground (x < 0) with a 30 degree ramp (z < 0) and a 0.3 m step (z > 2) rising from its edge.
    StaticGeometry g;
    nav_test::addGround(g, -10, -10, 0, 10);
    const float rise = 10 * std::tan(0.5235988f /* 30 degrees */);
    nav_test::addQuad(g, {0, 0, -10}, {0, 0, 0}, {10, rise, 0}, {10, rise, -10}, {-0.5f, 0.87f, 0});
    nav_test::addBox(g, {5, 0.15f, 6}, {5, 0.15f, 4});
    struct Case {
        float slope, climb;
        bool rampWalkable, stepReachable;
    };
    // A low climb also rules out the ramp (each cell rises more than it allows), so that case checks the
    // step.
    for (const Case c :
         {Case{45, 0.4f, true, true}, Case{20, 0.4f, false, true}, Case{45, 0.2f, false, false}}) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << " climb " << c.climb);
        NavBuildSettings s;
        s.agentMaxSlope = c.slope;
        s.agentMaxClimb = c.climb;
        NavMesh mesh;
        ASSERT_TRUE(mesh.build(g, s));
        const glm::vec3 onRamp(5, 0.5f * rise, -5);
        EXPECT_EQ(mesh.samplePosition(onRamp, 0.3f).found, c.rampWalkable);
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(mesh.calculatePath({-5, 0, 6}, {5, 0.3f, 6}, corners));
        EXPECT_EQ(glm::distance(corners.back(), glm::vec3(5, 0.3f, 6)) < 0.2f, c.stepReachable);
    }
}

}  // namespace
