// The cat-tail in melee: the strike box, plain strikes, combos, bursts, and when it must not strike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Scr_PotInteraction.h"
#include "data/GameState.h"
#include "rabito_fixture.h"

namespace rabito_test {
namespace {

class RabitoMeleeTest : public RabitoTest {};

// Reads damage as the drop from a starting health of 1000, so it only makes sense for NPCs that
// begin there: 975 left gives 25.
int lost(const Scr_BasicNPC& npc) { return 1000 - npc.currentHealth; }

TEST_F(RabitoMeleeTest, DefaultStrikeHitsEnemyNpcsInsideTheBoxOnly) {
    Wielder w = spawnWielder(NPC_Class::Plant);
    Scr_BasicNPC& near = spawnNpc({0, 1, 1.2f});
    Scr_BasicNPC& edge = spawnNpc({0, 1, 2.0f});      // its front face reaches into the 1.8 long box
    Scr_BasicNPC& far = spawnNpc({0, 1, 2.5f});       // beyond the box
    Scr_BasicNPC& aside = spawnNpc({1.0f, 1, 1.0f});  // the box is 0.8 wide
    // This one and the untagged one below stand well inside the box, so only their side or tag can
    // spare them, while far and aside are spared by position alone.
    Scr_BasicNPC& friendly = spawnNpc({-0.2f, 1, 1.0f}, NPC_Class::Plant);
    Scr_BasicNPC& untagged = spawnNpc({0.2f, 1, 0.8f}, NPC_Class::Zombie, "Untagged");
    stepFrames(1);

    click();
    EXPECT_EQ(lost(near), 25);
    EXPECT_EQ(lost(edge), 25);
    EXPECT_EQ(lost(far), 0);
    EXPECT_EQ(lost(aside), 0);
    EXPECT_EQ(lost(friendly), 0);
    EXPECT_EQ(lost(untagged), 0);
    (void)w;
}

TEST_F(RabitoMeleeTest, WithoutPlayerStatsEveryNpcSideIsAnEnemy) {
    Wielder w = spawnWielder();
    // Takes away only the stats component, the source of the wielder's side. The weapon stays and
    // still strikes, with no side to compare an NPC against.
    engine::destroy(*w.stats);
    Scr_BasicNPC& plant = spawnNpc({0, 1, 1.2f}, NPC_Class::Plant);
    stepFrames(1);
    click();
    EXPECT_EQ(lost(plant), 25);
}

TEST_F(RabitoMeleeTest, StrikesFollowTheMeleeFireRate) {
    spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    click();  // t = 0
    stepSeconds(0.15);
    click();  // 0.18 s after the first: too soon
    EXPECT_EQ(lost(npc), 25);
    // The refused click must not restart the wait: the next one comes less than 0.3 s after it,
    // yet strikes because the time is counted from the first.
    stepSeconds(0.15);
    click();  // 0.35 s after the first
    EXPECT_EQ(lost(npc), 50);
}

TEST_F(RabitoMeleeTest, AutomaticModeStrikesWhileHeld) {
    data->modoMelee = FireMode::Automatico;
    spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    pressFire();
    // A fifth strike would fall at about 1.2 s, after the button is up, so holding for one second
    // gives exactly four.
    stepSeconds(1.0);  // strikes at about 0, 0.3, 0.6, 0.9
    releaseFire();
    EXPECT_EQ(lost(npc), 4 * 25);
}

TEST_F(RabitoMeleeTest, ComboRunsItsStepsInOrderAndWraps) {
    // Each step holds its damage, the wait before the next strike, and how long after this strike
    // the combo can still go on.
    data->meleeCombo = {{10, 0.3f, 0.5f}, {20, 0.3f, 0.5f}, {30, 0.3f, 0.5f}};
    Wielder w = spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);

    std::vector<int> damage;
    for (int i = 0; i < 4; ++i) {
        // Taking the difference around each click shows the order of the steps, which a total of
        // 70 would hide.
        const int before = lost(npc);
        click();
        damage.push_back(lost(npc) - before);
        stepFrames(18);  // strikes 20 frames (1/3 s) apart: inside every window
    }
    EXPECT_EQ(damage, (std::vector<int>{10, 20, 30, 10}));
    EXPECT_EQ(logged("Combo golpe 1/3 — daño: 10"), 2);
    EXPECT_EQ(logged("Combo golpe 2/3 — daño: 20"), 1);
    EXPECT_EQ(logged("Combo golpe 3/3 — daño: 30"), 1);
    // The index names the step to strike next: four strikes over three steps wrap once and leave
    // it at 1, the 20 damage step.
    EXPECT_EQ(w.weapon->comboIndex, 1);
}

TEST_F(RabitoMeleeTest, PauseLongerThanTheStepWindowRestartsTheCombo) {
    data->meleeCombo = {{10, 0.3f, 0.5f}, {20, 0.3f, 0.5f}, {30, 0.3f, 0.5f}};
    spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);

    click();
    stepFrames(18);
    click();  // step 2
    EXPECT_EQ(lost(npc), 30);
    stepSeconds(0.6);
    // The first click already logged step 1, so without this clear the count below would be 2.
    // Going on to step 3 would have made the loss 60, not 40.
    log().clear();
    click();  // more than 0.5 s after step 2: step 1 again
    EXPECT_EQ(lost(npc), 40);
    EXPECT_EQ(logged("Combo golpe 1/3 — daño: 10"), 1);
}

TEST_F(RabitoMeleeTest, ComboStepFireRateGatesTheNextStrike) {
    // The waits differ and the windows are a long 2 s, so a refused strike can only come from the
    // wait of the step before it, and no pause here restarts the combo.
    data->meleeCombo = {{10, 0.5f, 2.0f}, {20, 0.1f, 2.0f}};
    spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    click();
    stepSeconds(0.3);
    click();  // step 1 asked for 0.5 s
    EXPECT_EQ(lost(npc), 10);
    stepSeconds(0.3);
    click();
    EXPECT_EQ(lost(npc), 30);
    stepSeconds(0.15);
    click();  // step 2 asked for only 0.1 s
    EXPECT_EQ(lost(npc), 40);
}

TEST_F(RabitoMeleeTest, MeleeBurstStrikesSeveralTimesFromOnePress) {
    data->modoMelee = FireMode::Rafaga;
    data->meleeBalasPorRafaga = 3;
    data->meleeTimoEntreRafagas = 0.5f;
    // Longer than the 0.5 s burst delay on purpose, so that the test can tell which of the two
    // limits holds back the next press.
    data->meleeFireRate = 0.6f;
    spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    click();
    EXPECT_EQ(lost(npc), 25);  // the first strike comes at once
    stepSeconds(0.3);
    EXPECT_EQ(lost(npc), 75);
    // Each strike set the next start again: 0.6 s after the last one (about 0.76 s), which outlasts
    // the 0.5 s burst delay from the press.
    stepSeconds(0.2);
    // Comes about 0.53 s after the press: past the burst delay but before 0.76 s, so it is
    // refused. The click after it, at about 0.82 s, starts a new burst whose first strike brings
    // the loss to 100.
    click();
    EXPECT_EQ(lost(npc), 75);
    stepSeconds(0.25);
    click();
    EXPECT_EQ(lost(npc), 100);
}

TEST_F(RabitoMeleeTest, NoStrikeWhilePausedDefeatedPanelOpenOrDown) {
    struct Case {
        const char* name;
        void (*block)(Scr_PlayerStats&);
        void (*unblock)(Scr_PlayerStats&);
    };
    const Case cases[] = {
        {"paused", [](Scr_PlayerStats&) { GameState::isPaused = true; },
         [](Scr_PlayerStats&) { GameState::isPaused = false; }},
        {"defeat screen", [](Scr_PlayerStats&) { GameState::pantallaDerrota = true; },
         [](Scr_PlayerStats&) { GameState::pantallaDerrota = false; }},
        {"pot panel", [](Scr_PlayerStats&) { Scr_PotInteraction::panelIsOpen = true; },
         [](Scr_PlayerStats&) { Scr_PotInteraction::panelIsOpen = false; }},
        {"owner down", [](Scr_PlayerStats& s) { s.HealthPlayer(-1000); },
         [](Scr_PlayerStats& s) { s.Revivir(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wielder w = spawnWielder();
        Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
        stepFrames(1);
        c.block(*w.stats);
        click();
        // Leaves time for a late strike to show. The exact 25 after the unblock then proves that
        // the blocked click was dropped and not stored.
        stepSeconds(0.4);
        EXPECT_EQ(lost(npc), 0);
        c.unblock(*w.stats);
        click();
        EXPECT_EQ(lost(npc), 25);
        // A wielder left over from this row would answer the next row's clicks too, so both
        // objects go before a new pair is spawned in the same place.
        engine::destroy(*w.root);
        engine::destroy(npc.gameObject());
        stepFrames(1);
    }
}

TEST_F(RabitoMeleeTest, MissingDefinitionWarnsOnceAndDoesNothing) {
    // Cleared before the spawn, so the weapon starts with no definition to fill its magazine from.
    // One warning after a click and 30 frames shows that it is not repeated per frame.
    data = nullptr;
    Wielder w = spawnWielder();
    Scr_BasicNPC& npc = spawnNpc({0, 1, 1.2f});
    stepFrames(1);
    click();
    stepFrames(30);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[RabitoDeGato]"));
    EXPECT_EQ(lost(npc), 0);
    EXPECT_EQ(w.weapon->currentMag, 0);
}

}  // namespace
}  // namespace rabito_test
