// The wave manager's records are fed by events: every NPC death and every hit a player takes reach the
// scene's manager (or the one a player is wired to) without either side calling it.
#include <gtest/gtest.h>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "combat/Scr_PlayerStats.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/core/engine.h"
#include "match/Scr_WaveManager.h"
#include "support/engine_fixture.h"

namespace {

class WaveRecordsTest : public testing_support::EngineTest {};

TEST_F(WaveRecordsTest, DeathsOfBothNpcKindsAndPlayerHitsReachTheScenesManager) {
    Scr_WaveManager& manager = engine::GameObject::create("Waves").addComponent<Scr_WaveManager>();
    // A second manager removes itself and hears nothing.
    engine::GameObject::create("Waves2").addComponent<Scr_WaveManager>();
    Scr_BasicNPC& npc = engine::GameObject::create("NPC").addComponent<Scr_BasicNPC>();
    npc.currentHealth = 10;
    Scr_NpcBrain& brain = engine::GameObject::create("Brain").addComponent<Scr_NpcBrain>();
    Scr_PlayerStats& player = engine::GameObject::create("Player").addComponent<Scr_PlayerStats>();
    player.playerStatsData = std::make_shared<Scrb_PlayerStats>();
    player.playerStatsData->maxHealthPlayer = 100;
    stepFrames(1);

    EXPECT_TRUE(npc.TakeDamage(10, true));
    EXPECT_TRUE(brain.TakeDamage(1000, false));
    EXPECT_FALSE(npc.TakeDamage(10, true));  // already dead: no second report
    EXPECT_EQ(manager.killsEnOleada, 2);
    player.HealthPlayer(-25);
    player.HealthPlayer(5);
    EXPECT_FLOAT_EQ(manager.danioRecibidoEnOleada, 25.0f);

    // Once the manager is gone, deaths and hits go unheard.
    engine::destroy(manager.gameObject());
    stepFrames(1);
    EXPECT_EQ(Scr_WaveManager::Instance(), nullptr);
    Scr_BasicNPC& otro = engine::GameObject::create("NPC").addComponent<Scr_BasicNPC>();
    otro.currentHealth = 1;
    stepFrames(1);
    EXPECT_TRUE(otro.TakeDamage(1, true));
    player.HealthPlayer(-5);
    EXPECT_EQ(player.healthPlayer, 75);
}

}  // namespace
