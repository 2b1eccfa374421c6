#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_system.h"
#include "nav_test_geometry.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavAgentTest : public testing_support::EngineTest {
protected:
    NavAgentTest() {
        nav().setGeometrySource([] { return nav_test::arena(); });
        EXPECT_TRUE(nav().rebuild());
    }

    NavSystem& nav() { return eng().service<NavSystem>(); }

    NavMeshAgent& spawn(glm::vec3 at) {
        GameObject& o = GameObject::create("agent");
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }

    // The shortest path on the mesh, measured independently of the agent's own bookkeeping.
    float meshPathLength(glm::vec3 from, glm::vec3 to) {
        std::vector<glm::vec3> corners;
        EXPECT_TRUE(nav().mesh().calculatePath(from, to, corners));
        float total = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
        return total;
    }

    bool arrived(const NavMeshAgent& a) {
        return !a.pathPending() && a.hasPath() && a.remainingDistance() <= a.stoppingDistance + 1e-3f &&
               glm::length(a.velocity()) < 1e-3f;
    }
    bool walkUntilArrived(const NavMeshAgent& a, double maxSeconds) {
        return stepUntil([&] { return arrived(a); }, static_cast<int>(maxSeconds * 60));
    }
};

// Inside the wall, or inside the band around it the mesh keeps clear (less a little voxel slack).
bool insideWallBand(glm::vec3 p) { return std::abs(p.x) < 0.5f + 0.35f && std::abs(p.z) < 4.0f + 0.35f; }

TEST_F(NavAgentTest, WalksAroundTheWallAndTracksTheRestOfThePath) {
    NavMeshAgent& agent = spawn({-5, 0, 0});
    ASSERT_TRUE(agent.isOnNavMesh());
    const glm::vec3 goal(5, 0, 0);
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());

    stepFrames(1);
    ASSERT_FALSE(agent.pathPending());
    ASSERT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPartial());
    // Around an end of the wall, 0.5 m off it: (-1, +-4.5), (1, +-4.5); the mesh cuts those corners a little.
    EXPECT_NEAR(agent.remainingDistance(), 2 * std::hypot(4.0f, 4.5f) + 2.0f, 0.3f);

    int frames = 0;
    while (!arrived(agent) && frames < 8 * 60) {
        stepFrames(1);
        ++frames;
        const glm::vec3 p = agent.nextPosition();
        ASSERT_FALSE(insideWallBand(p)) << "frame " << frames << " at " << p.x << ", " << p.z;
        EXPECT_LT(glm::distance(agent.transform().position(), p), 1e-4f) << "the transform follows the agent";
        if (frames % 20 == 0 && agent.remainingDistance() > 0.05f) {
            EXPECT_NEAR(agent.remainingDistance(), meshPathLength(p, goal), 0.05f) << "frame " << frames;
        }
    }
    ASSERT_TRUE(arrived(agent)) << "still " << agent.remainingDistance() << " m to go";
    EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.01f);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.05f) << "stands on the ground";
    // 14 m at 3.5 m/s: four seconds and some for speeding up, braking and the corners.
    EXPECT_LT(frames, 6 * 60);
}

TEST_F(NavAgentTest, RemainingDistanceHoldsOnAWindingPath) {
    // Seven walls across a 40 x 10 m strip, open at alternate ends: a slalom of about fourteen corners.
    StaticGeometry g;
    nav_test::addGround(g, -20, -5, 20, 5);
    for (int i = 0; i < 7; ++i) {
        const float x = -15.0f + 5.0f * static_cast<float>(i);
        const float z = i % 2 == 0 ? 1.0f : -1.0f;  // 8 m long, leaving 2 m at one end
        nav_test::addBox(g, {x, 1, z}, {0.25f, 1, 4});
    }
    ASSERT_TRUE(nav().build(g));
    NavMeshAgent& agent = spawn({-18, 0, 0});
    agent.speed = 6;
    const glm::vec3 goal(18, 0, 0);
    ASSERT_TRUE(agent.setDestination(goal));
    stepFrames(1);
    const float total = agent.remainingDistance();
    EXPECT_NEAR(total, meshPathLength(agent.nextPosition(), goal), 0.05f);
    EXPECT_GT(total, 55.0f) << "the slalom is much longer than the 36 m straight line";
    int frames = 0;
    while (!arrived(agent) && frames < 30 * 60) {
        stepFrames(1);
        ++frames;
        if (frames % 15 == 0 && agent.remainingDistance() > 0.05f) {
            EXPECT_NEAR(agent.remainingDistance(), meshPathLength(agent.nextPosition(), goal), 0.05f)
                << "frame " << frames;
        }
    }
    EXPECT_TRUE(arrived(agent));
    EXPECT_LT(flatDistance(agent.nextPosition(), goal), 0.01f);
}

TEST_F(NavAgentTest, StopsWithinTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent& agent = spawn({-8, 0, -8});
        agent.stoppingDistance = c.stoppingDistance;
        agent.autoBraking = c.autoBraking;
        const glm::vec3 goal(-8, 0, 6);
        ASSERT_TRUE(agent.setDestination(goal));
        float maxZ = -100;
        ASSERT_TRUE(stepUntil(
            [&] {
                maxZ = std::max(maxZ, agent.nextPosition().z);
                return arrived(agent);
            },
            10 * 60));
        const float left = flatDistance(agent.nextPosition(), goal);
        EXPECT_LE(left, c.stoppingDistance + 0.01f);
        EXPECT_LE(maxZ, goal.z + 1e-3f) << "never past the destination";
        // Braking ahead stops at the stopping distance, not well inside it.
        if (c.autoBraking) {
            EXPECT_GE(left, c.stoppingDistance - 0.05f);
        }
        EXPECT_TRUE(agent.hasPath()) << "the path stays until reset";
        agent.resetPath();
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.remainingDistance(), 0.0f);
        destroy(agent.gameObject());
        stepFrames(1);
    }
}

TEST_F(NavAgentTest, WarpAndOutsideMovesPutTheAgentWhereTheyAsk) {
    NavMeshAgent& agent = spawn({-5, 0, 0});
    ASSERT_TRUE(agent.setDestination({5, 0, 0}));
    stepFrames(30);

    // Off the mesh by far: refused, nothing changes.
    const glm::vec3 before = agent.nextPosition();
    EXPECT_FALSE(agent.warp({0, 0, 40}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.nextPosition(), before);

    // Onto the mesh: there at once, path dropped, standing still.
    ASSERT_TRUE(agent.warp({3, 0.5f, -7}));
    EXPECT_LT(glm::distance(agent.nextPosition(), glm::vec3(3, 0, -7)), 0.01f);
    EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(3, 0, -7)), 0.01f);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    stepFrames(10);
    EXPECT_LT(glm::distance(agent.nextPosition(), glm::vec3(3, 0, -7)), 0.01f);

    // Into the wall: lands on the nearest walkable point beside it.
    ASSERT_TRUE(agent.warp({0.2f, 0, 1}));
    EXPECT_NEAR(agent.nextPosition().x, 1.0f, 0.2f);

    // The game teleporting the transform across the wall mid-walk: the agent carries on from there.
    ASSERT_TRUE(agent.setDestination({-5, 0, 2}));
    stepFrames(20);
    agent.transform().setPosition({-3, 0, -2});
    stepFrames(1);
    EXPECT_LT(flatDistance(agent.nextPosition(), {-3, 0, -2}), 0.1f);
    EXPECT_LT(agent.remainingDistance(), flatDistance({-3, 0, -2}, {-5, 0, 2}) + 0.1f);
    ASSERT_TRUE(walkUntilArrived(agent, 5));
    EXPECT_LT(flatDistance(agent.nextPosition(), {-5, 0, 2}), 0.01f);
}

TEST_F(NavAgentTest, StopResumeZeroVelocityAndDisable) {
    NavMeshAgent& agent = spawn({-8, 0, -8});
    const glm::vec3 goal(-8, 0, 8);
    ASSERT_TRUE(agent.setDestination(goal));
    stepSeconds(1.5);
    EXPECT_NEAR(glm::length(agent.velocity()), agent.speed, 1e-3f) << "cruising";

    // Velocity set to zero: the next frame starts from standstill.
    agent.setVelocity(glm::vec3(0.0f));
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    glm::vec3 p = agent.nextPosition();
    stepFrames(1);
    const float dt = 1.0f / 60.0f;
    EXPECT_LE(glm::distance(agent.nextPosition(), p), agent.acceleration * dt * dt + 1e-5f);

    // Stopped: brakes to a halt and keeps its path.
    stepSeconds(0.5);
    agent.isStopped = true;
    stepSeconds(1.0);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    p = agent.nextPosition();
    const float left = agent.remainingDistance();
    stepSeconds(0.5);
    EXPECT_EQ(agent.nextPosition(), p);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), left, 1e-4f);

    // Disabled: off the mesh and not stepped; enabled again it is placed where it stands.
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination(goal));
    stepSeconds(0.5);
    EXPECT_LT(glm::distance(agent.transform().position(), p), 1e-5f);
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    ASSERT_TRUE(agent.setDestination(goal));

    // Resumed.
    agent.isStopped = false;
    ASSERT_TRUE(walkUntilArrived(agent, 10));
    EXPECT_LT(flatDistance(agent.nextPosition(), goal), 0.01f);
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        glm::vec3 start, asked, expected;
    };
    const Case cases[] = {
        {"inside the wall", {5, 0, 1}, {0.2f, 0, 1}, {1.0f, 0, 1}},
        {"past the map edge", {5, 0, 3}, {14, 0, 3}, {9.5f, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& agent = spawn(c.start);
        ASSERT_TRUE(agent.setDestination(c.asked));
        ASSERT_TRUE(walkUntilArrived(agent, 10));
        EXPECT_FALSE(agent.pathPartial()) << "the nearest mesh point is reachable";
        const glm::vec3 end = agent.nextPosition();
        EXPECT_NEAR(end.x, c.expected.x, 0.2f);
        EXPECT_NEAR(end.z, c.expected.z, 0.2f);
        EXPECT_NEAR(end.y, 0.0f, 0.05f);
        EXPECT_LT(glm::distance(agent.destination(), end), 0.01f) << "destination reads the point reached";
        destroy(agent.gameObject());
        stepFrames(1);
    }

    // The block top (x 4..8, z -8..-4, 3 m up) is on the mesh but cut off from the ground: the agent ends on
    // the ground beside the block, 0.5 m off its side (a little more at a corner or with voxel slack).
    NavMeshAgent& climber = spawn({-5, 0, -6});
    ASSERT_TRUE(climber.setDestination({6, 3, -6}));
    ASSERT_TRUE(walkUntilArrived(climber, 10));
    EXPECT_TRUE(climber.pathPartial());
    const glm::vec3 end = climber.nextPosition();
    EXPECT_NEAR(end.y, 0.0f, 0.05f);
    const float offSide = std::max(std::abs(end.x - 6), std::abs(end.z + 6)) - 2;
    EXPECT_GT(offSide, 0.4f);
    EXPECT_LT(offSide, 0.8f);
    destroy(climber.gameObject());
    stepFrames(1);

    // Nothing within the search box: no path, the agent stays.
    NavMeshAgent& agent = spawn({0, 0, 6});
    ASSERT_TRUE(agent.setDestination({0, 0, 60}));
    stepFrames(5);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_LT(flatDistance(agent.nextPosition(), {0, 0, 6}), 1e-4f);
}

TEST_F(NavAgentTest, TransformSettingsAndPlacement) {
    // Facing: turns toward its motion at the angular speed.
    NavMeshAgent& turner = spawn({-8, 0, 6});
    turner.angularSpeed = 90;
    ASSERT_TRUE(turner.setDestination({-1, 0, 6}));  // along +X; the transform starts facing +Z
    stepFrames(2);
    const float turned = angleBetween(glm::quat(1, 0, 0, 0), turner.transform().rotation());
    EXPECT_GT(turned, 0.5f);
    EXPECT_LE(turned, 90.0f * 2.0f / 60.0f + 0.01f);
    stepSeconds(2);
    EXPECT_GT(glm::dot(turner.transform().forward(), glm::vec3(1, 0, 0)), 0.999f);

    // No position updates: the agent simulates, the transform stays. No rotation updates: it keeps facing.
    NavMeshAgent& ghost = spawn({-8, 0, 8});
    ghost.updatePosition = false;
    ghost.updateRotation = false;
    ASSERT_TRUE(ghost.setDestination({-4, 0, 8}));
    stepSeconds(1);
    EXPECT_GT(ghost.nextPosition().x, -7.0f);
    EXPECT_EQ(ghost.transform().position(), glm::vec3(-8, 0, 8));
    EXPECT_EQ(ghost.transform().rotation(), glm::quat(1, 0, 0, 0));

    // Base offset lifts the transform above the mesh point.
    NavMeshAgent& tall = spawn({5, 1, 8});
    tall.baseOffset = 1;
    ASSERT_TRUE(tall.setDestination({8, 0, 8}));
    stepFrames(10);
    EXPECT_NEAR(tall.transform().position().y, tall.nextPosition().y + 1, 1e-4f);
    EXPECT_NEAR(tall.nextPosition().y, 0.0f, 0.05f);

    // Placed from where the transform is by the first request, even when moved after the component came.
    GameObject& late = GameObject::create("late");
    NavMeshAgent& moved = late.addComponent<NavMeshAgent>();
    late.transform().setPosition({-6, 0, 5});
    ASSERT_TRUE(moved.setDestination({-6, 0, 7}));
    stepFrames(1);
    EXPECT_NEAR(moved.remainingDistance(), 2.0f, 0.05f);

    // An instance of a template is placed where it is put and starts without the template's state.
    GameObject& tpl = GameObject::createTemplate("npc");
    tpl.addComponent<NavMeshAgent>().speed = 5;
    GameObject& copy = instantiate(tpl, {7, 0, 2}, glm::quat(1, 0, 0, 0));
    NavMeshAgent& spawned = *copy.getComponent<NavMeshAgent>();
    EXPECT_TRUE(spawned.isOnNavMesh());
    EXPECT_EQ(spawned.speed, 5.0f);
    EXPECT_LT(flatDistance(spawned.nextPosition(), {7, 0, 2}), 1e-3f);
    GameObject& twin = instantiate(turner.gameObject(), turner.transform().position(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(twin.getComponent<NavMeshAgent>()->hasPath()) << "a copy does not inherit the walk";
}

TEST_F(NavAgentTest, PathSearchesPerFrameAreBounded) {
    nav().maxPlansPerFrame = 2;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 5; ++i) agents.push_back(&spawn({-8.0f + 2.0f * static_cast<float>(i), 0, -8}));
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->setDestination({5, 0, 8}));
    auto pending = [&] {
        int n = 0;
        for (NavMeshAgent* a : agents) n += a->pathPending() ? 1 : 0;
        return n;
    };
    stepFrames(1);
    EXPECT_EQ(pending(), 3);
    EXPECT_TRUE(agents[0]->hasPath()) << "oldest request first";
    EXPECT_TRUE(agents[1]->hasPath());
    stepFrames(2);
    EXPECT_EQ(pending(), 0);
}

TEST_F(NavAgentTest, SceneLoadBuildsTheMeshAndRebuildsReplan) {
    eng().registerScene("arena", [] {
        GameObject& o = GameObject::create("npc");
        o.transform().setPosition({-5, 0, 0});
        o.addComponent<NavMeshAgent>();
    });
    // Ground only: no wall.
    bool withWall = false;
    nav().setGeometrySource([&] {
        StaticGeometry g;
        nav_test::addGround(g, -10, -10, 10, 10);
        if (withWall) nav_test::addBox(g, {0, 1, 0}, {0.5f, 1, 8});
        return g;
    });
    const std::uint32_t before = nav().mesh().generation();
    ASSERT_TRUE(eng().loadSceneNow("arena"));
    EXPECT_NE(nav().mesh().generation(), before);
    ASSERT_TRUE(nav().mesh().built());
    NavMeshAgent* agent = findFirst<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(nav().agentCount(), 1) << "the old scene's agents are gone";
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    stepFrames(1);
    EXPECT_NEAR(agent->remainingDistance(), 10.0f, 0.05f) << "straight across: no wall in this scene";
    stepFrames(30);

    // A wall appears in the level (8 m each way, leaving gaps at its ends): rebuilt on demand, the
    // agent finds the longer way.
    withWall = true;
    ASSERT_TRUE(nav().rebuild());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->pathPending());
    stepFrames(1);
    ASSERT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 15.0f);
    int frames = 0;
    while (!arrived(*agent) && frames < 15 * 60) {
        stepFrames(1);
        ++frames;
        const glm::vec3 p = agent->nextPosition();
        ASSERT_FALSE(std::abs(p.x) < 0.8f && std::abs(p.z) < 8.3f) << p.x << ", " << p.z;
    }
    EXPECT_TRUE(arrived(*agent));

    // A level with nothing walkable leaves no mesh; agents wait off it.
    nav().setGeometrySource([] { return StaticGeometry{}; });
    ASSERT_TRUE(eng().loadSceneNow("arena"));
    EXPECT_FALSE(nav().mesh().built());
    EXPECT_FALSE(findFirst<NavMeshAgent>()->isOnNavMesh());
    EXPECT_FALSE(findFirst<NavMeshAgent>()->setDestination({5, 0, 0}));
}

}  // namespace
