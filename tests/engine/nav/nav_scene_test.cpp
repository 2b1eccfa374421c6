#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class NavSceneTest : public testing_support::EngineTest {};

// A yard of real static colliders: 20 x 20 m ground, a 1 x 2 x 8 m wall across the middle, and a trigger
// volume that must not carve the ground. No NavSystem exists beforehand: the scene's agent brings it.
TEST_F(NavSceneTest, SceneLoadBuildsTheMeshFromTheStaticColliders) {
    eng().registerScene("yard", [] {
        GameObject& ground = GameObject::create("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({20, 1, 20});
        GameObject& wall = GameObject::create("wall");
        wall.transform().setPosition({0, 1, 0});
        wall.addComponent<BoxCollider>().setSize({1, 2, 8});
        GameObject& zone = GameObject::create("zone");
        zone.transform().setPosition({5, 1, 5});
        zone.addComponent<BoxCollider>().isTrigger = true;
        GameObject& npc = GameObject::create("npc");
        npc.transform().setPosition({-5, 0, 0});
        npc.addComponent<NavMeshAgent>();
    });
    ASSERT_TRUE(eng().loadSceneNow("yard"));
    NavSystem* nav = eng().findService<NavSystem>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->mesh().built());
    const NavHit inZone = nav->mesh().samplePosition({5, 0, 5}, 0.2f);
    ASSERT_TRUE(inZone.found) << "a trigger carves nothing";
    EXPECT_LT(std::abs(inZone.position.y), 0.05f);
    EXPECT_FALSE(nav->mesh().samplePosition({0, 0, 0}, 0.5f).found) << "the wall is carved out";

    NavMeshAgent* agent = findFirst<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    stepFrames(1);
    EXPECT_NEAR(agent->remainingDistance(), 2 * std::hypot(4.0f, 4.5f) + 2.0f, 0.3f);
}

}  // namespace
