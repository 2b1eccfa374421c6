// The cat-tail's spike: what its first contact does, and how it sticks into the surface it hit.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/Health.h"
#include "engine/math/rotation.h"
#include "engine/physics/collision.h"
#include "rabito_fixture.h"

namespace rabito_test {
namespace {

class RabitoSpikeTest : public RabitoTest {
protected:
    // A spike flying along +Z at 30 units per second from `from`.
    Scr_BulletRaibotDeGato& launch(engine::GameObject& tpl, glm::vec3 from) {
        engine::GameObject& o = engine::instantiate(tpl, from, engine::lookRotation({0, 0, 1}));
        // No weapon takes part, so the speed is set by hand and no shot fills the list of
        // colliders to ignore. The template needs both a rigid body and the spike component, as
        // neither lookup is checked.
        o.getComponent<engine::RigidBody>()->velocity = {0, 0, 30};
        return *o.getComponent<Scr_BulletRaibotDeGato>();
    }
};

TEST_F(RabitoSpikeTest, HeadOnHitOnAWallEmbedsTheSpikeForFiveSeconds) {
    engine::GameObject& wall = spawnWall({0, 1, 5});  // face at z = 4.5
    Health& wallHealth = wall.addComponent<Health>();
    auto& fx = engine::GameObject::createTemplate("Chispa");
    engine::GameObject& tpl = spikeTemplate(20);
    tpl.getComponent<Scr_BulletRaibotDeGato>()->explosionPrefab = &fx;

    // Launched off the wall's centre line, so the position checks below prove that it sticks at
    // the point of contact and not at the wall's centre.
    Scr_BulletRaibotDeGato& spike = launch(tpl, {0.5f, 1, 2});
    // Turns empty once the object is destroyed. The plain reference `spike` cannot tell, and must
    // not be used after the five seconds are over.
    engine::Ref<engine::GameObject> spikeObj = &spike.gameObject();
    ASSERT_TRUE(stepUntil([&] { return spike.yaGolpeo; }, 60));

    engine::Transform& t = spike.transform();
    EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(t.position().y, 1.0f, 1e-3f);
    // The spike rests 0.05 out from the face, at z = 4.45.
    EXPECT_NEAR(t.position().z, 4.5f - 0.05f, 2e-3f);
    EXPECT_GT(glm::dot(t.forward(), glm::vec3(0, 0, 1)), 0.9999f);  // faces into the wall
    EXPECT_EQ(t.parent(), &wall.transform());
    auto* body = spike.gameObject().getComponent<engine::RigidBody>();
    // Physics must stop driving the spike and its collider must be off, so that from here on only
    // the parent wall moves it.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    EXPECT_EQ(body->angularVelocity, glm::vec3(0.0f));
    EXPECT_FALSE(spike.gameObject().getComponent<engine::Collider>()->enabled());
    EXPECT_FLOAT_EQ(wallHealth.currentHealth, 80.0f);
    int chispas = 0;
    // Matches the start of the name, so a suffix on the copy's name does no harm, and skips
    // handles that no longer lead to an object.
    for (engine::SlotHandle h : engine::Engine::get().sceneObjects())
        if (auto* o = engine::Engine::get().object(h); o && o->name.rfind("Chispa", 0) == 0) ++chispas;
    EXPECT_EQ(chispas, 1);

    // It rides along with the wall.
    wall.transform().setPosition({1, 1, 5});
    // The wall moved by 1 along x, so a spike at 0.5 has to be at 1.5 without any step in between.
    EXPECT_NEAR(t.position().x, 1.5f, 1e-3f);

    // Checks at 4.9 s and 5.1 s after the hit, one on each side of the five seconds.
    stepSeconds(4.9);
    EXPECT_TRUE(spikeObj);
    stepSeconds(0.2);
    EXPECT_FALSE(spikeObj);
}

TEST_F(RabitoSpikeTest, OnlyTheFirstContactCounts) {
    engine::GameObject& wall = spawnWall({0, 1, 5});
    Health& wallHealth = wall.addComponent<Health>();
    Scr_BulletRaibotDeGato& spike = launch(spikeTemplate(20), {0, 1, 2});
    ASSERT_TRUE(stepUntil([&] { return spike.yaGolpeo; }, 60));

    engine::Collision again;
    again.collider = wall.getComponent<engine::Collider>();
    again.contactCount = 1;
    // Two units above the real hit, so sticking a second time would visibly move the spike, and a
    // second 20 damage would leave the wall at 60.
    again.contacts[0].point = {0, 3, 4.5f};
    again.contacts[0].normal = {0, 0, -1};
    const glm::vec3 before = spike.transform().position();
    spike.onCollisionEnter(again);
    EXPECT_FLOAT_EQ(wallHealth.currentHealth, 80.0f);
    EXPECT_EQ(spike.transform().position(), before);
}

TEST_F(RabitoSpikeTest, NpcOfTheSpikesSideMakesItVanishWithoutHarm) {
    struct Case {
        const char* name;
        NPC_Class npcSide;
        bool vanishes;
    };
    const Case cases[] = {
        {"same side", NPC_Class::Zombie, true},
        {"other side", NPC_Class::Plant, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scr_BasicNPC& npc = spawnNpc({0, 1, 5}, c.npcSide);
        Health& health = npc.gameObject().addComponent<Health>();
        Scr_BulletRaibotDeGato& spike = launch(spikeTemplate(20, NPC_Class::Zombie), {0, 1, 2});
        engine::Ref<engine::GameObject> spikeObj = &spike.gameObject();
        // The reference is tested first because a spike that vanished has no component left to
        // read. Either ending stops the wait.
        ASSERT_TRUE(stepUntil(
            [&] { return !spikeObj || spikeObj->getComponent<Scr_BulletRaibotDeGato>()->yaGolpeo; }, 60));
        stepFrames(1);
        EXPECT_EQ(!spikeObj, c.vanishes);
        // Full health is 100. A spike of the NPC's own side disappears and takes nothing, while
        // one of the other side takes 20 and stays as a child of the NPC.
        EXPECT_FLOAT_EQ(health.currentHealth, c.vanishes ? 100.0f : 80.0f);
        if (spikeObj) {
            EXPECT_EQ(spikeObj->transform().parent(), &npc.transform());
        }
        EXPECT_EQ(npc.currentHealth, 1000);  // NPCs take their damage from bullets, not from spikes
        engine::destroy(npc.gameObject());
        stepFrames(1);
    }
}

TEST_F(RabitoSpikeTest, TouchingTheWieldersOwnBodyIsNotTheHit) {
    engine::GameObject& tpl = spikeTemplate(20);
    Wielder w = spawnWielder(NPC_Class::Plant, &tpl);
    engine::GameObject& wall = spawnWall({0, 1, 6});
    Health& wallHealth = wall.addComponent<Health>();
    aim(true);
    click();

    auto spikes = engine::findAll<Scr_BulletRaibotDeGato>();
    ASSERT_EQ(spikes.size(), 1u);
    Scr_BulletRaibotDeGato& spike = *spikes.front();
    ASSERT_FALSE(spike.collidersAIgnorar.empty());
    EXPECT_TRUE(std::any_of(spike.collidersAIgnorar.begin(), spike.collidersAIgnorar.end(),
                            [&](const auto& r) { return r.get() == w.body; }));

    // Built by hand, so the check does not depend on physics letting the spike touch its own
    // wielder.
    engine::Collision brush;
    brush.collider = w.body;
    brush.contactCount = 1;
    brush.contacts[0].point = spike.transform().position();
    brush.contacts[0].normal = {0, 0, 1};
    spike.onCollisionEnter(brush);
    EXPECT_FALSE(spike.yaGolpeo);

    // The ignored touch must not use up the single hit: the same spike still flies on, sticks into
    // the wall and takes its 20.
    ASSERT_TRUE(stepUntil([&] { return spike.yaGolpeo; }, 60));
    EXPECT_EQ(spike.transform().parent(), &wall.transform());
    EXPECT_FLOAT_EQ(wallHealth.currentHealth, 80.0f);
}

}  // namespace
}  // namespace rabito_test
