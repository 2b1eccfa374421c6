/*
 * Runs the player's stats component inside a stepped engine and checks what damage, healing,
 * regeneration, slows, freezes, burns, kills, footsteps and bullet contacts do to it. A test
 * spawns a player on a floor, calls the component's public methods, advances simulated time, then
 * reads health, movement, animator, HUD text and recorded audio calls. The HUD and the count of
 * down events live in the fixture, and spawn fills them, so it has to run before a test reads
 * either. The bullet tests extend that fixture and let the physics step deliver the contact
 * instead of calling the damage method themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "combat/GameInput.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_GarlicDrone.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "match/Scr_WaveManager.h"
#include "player_rig.h"
#include "support/engine_fixture.h"

namespace {

using namespace combat_test;

class StatsTest : public testing_support::EngineTest {
protected:
    // The abilities component goes on the template before spawning, so the copy is created with
    // it. One frame runs before the HUD is bound explicitly and the down counter attached, so a
    // test begins with a started player and a count of zero.
    Player spawn(bool withHud = true, bool withAbilities = false) {
        buildFloor();
        buildMainCamera();
        if (withHud) hud = buildHud();
        PlayerTemplate t = buildPlayerTemplate();
        if (withAbilities) t.root->addComponent<Scr_Abilities>();
        Player p = spawnPlayer(t);
        stepFrames(1);
        if (withHud) hud.ui->SetPlayer(*p.root);
        downs = 0;
        p.stats->OnPlayerDown.add([this] { ++downs; });
        return p;
    }
    engine::AudioSource& source(Player& p, const char* name) {
        auto& o = engine::GameObject::create(name);
        o.transform().setParent(&p.root->transform(), false);
        auto& s = o.addComponent<engine::AudioSource>();
        // Keeps the source silent by itself, so playback seen later was asked for by the stats.
        s.playOnAwake = false;
        return s;
    }
    // The expectations in this file treat the count as a running total for the test, so an
    // unchanged number means that nothing new was played.
    int calls(engine::AudioCallKind kind, const char* clip) {
        return eng().service<engine::AudioSystem>().countCalls(kind, clip);
    }
    Hud hud;
    int downs = 0;
};

TEST_F(StatsTest, StartsFullAndSideAnswersTheTeam) {
    Player p = spawn();
    EXPECT_EQ(p.stats->healthPlayer, 100);
    EXPECT_FLOAT_EQ(p.stats->regenTimer, 8.0f);
    EXPECT_EQ(p.stats->GetTeamClass(), NPC_Class::Plant);
    EXPECT_EQ(p.stats->playerUI.get(), hud.ui);
    EXPECT_EQ(hud.health->text, "100");
    EXPECT_FALSE(p.stats->isDown());
}

// The link between player and HUD is made from either side: whichever appears later finds the
// other, but a live binding is never taken over.
TEST_F(StatsTest, APlayerWithoutAHudFindsOneThatAppearsLater) {
    Player p = spawn(false);
    hud = buildHud();
    // No frame passes between building the HUD and this check, so the link has to exist as soon as
    // the HUD does.
    EXPECT_EQ(p.stats->playerUI.get(), hud.ui);
    p.stats->HealthPlayer(-30);
    EXPECT_EQ(hud.health->text, "70");

    // A HUD put in place of the first follows the same player.
    engine::destroy(hud.ui->gameObject());
    stepFrames(1);
    Hud second = buildHud();
    p.stats->OnKill();
    EXPECT_EQ(second.kills->text, "1");
    EXPECT_EQ(second.ui->CurrentPlayerStats(), p.stats);

    // A player that starts with a HUD bound to someone else leaves it alone; an unbound one is taken.
    Player otro = spawnPlayer(buildPlayerTemplate(false), {6, 0, 0});
    stepFrames(1);
    EXPECT_EQ(second.ui->CurrentPlayerStats(), p.stats);
    EXPECT_FALSE(otro.stats->playerUI);
    Hud third = buildHud();
    // The first player still holds the second HUD, so the third one goes to the only player
    // without any.
    EXPECT_EQ(third.ui->CurrentPlayerStats(), otro.stats) << "the player without a live HUD";
}

TEST_F(StatsTest, DamageAndHealStayWithinTheRange) {
    Player p = spawn();
    struct Step {
        int amount;
        int health;
    };
    // Rows run in sequence, each starting from the health the previous one left: 100 - 30 = 70,
    // then 65, then 85, and 85 + 30 = 115 is cut to 100. Adding INT_MAX to 100 would overflow an
    // int, so that row also proves the sum is bounded. A zero amount changes nothing.
    const Step steps[] = {{-30, 70}, {-5, 65}, {20, 85}, {30, 100}, {INT_MAX, 100}, {-60, 40}, {0, 40}};
    for (const Step& s : steps) {
        p.stats->HealthPlayer(s.amount);
        EXPECT_EQ(p.stats->healthPlayer, s.health) << s.amount;
        EXPECT_EQ(hud.health->text, std::to_string(s.health));
    }
    EXPECT_EQ(downs, 0);
    // The most negative amount saturates instead of wrapping.
    p.stats->HealthPlayer(INT_MIN);
    // Health was 40. INT_MIN has no positive counterpart in an int, so a plain negation to get the
    // damage amount would overflow. The result has to be 0 with a single down event.
    EXPECT_EQ(p.stats->healthPlayer, 0);
    EXPECT_EQ(downs, 1);
}

TEST_F(StatsTest, HealRestartsTheRegenerationDelay) {
    Player p = spawn();
    p.stats->HealthPlayer(-90);
    stepSeconds(5);
    // About 3 of the 8 seconds are left after 5; the half second of slack absorbs frame rounding.
    EXPECT_LT(p.stats->regenTimer, 3.5f);
    p.stats->HealthPlayer(30);
    EXPECT_EQ(p.stats->healthPlayer, 40);
    EXPECT_FLOAT_EQ(p.stats->regenTimer, 8.0f);
}

// No frame is stepped after the spawn, so everything checked here has to happen inside the calls
// themselves, not in a later update.
TEST_F(StatsTest, GoingDownHappensOnceAndFreezesHealth) {
    Player p = spawn();
    p.stats->HealthPlayer(-150);
    EXPECT_EQ(p.stats->healthPlayer, 0);
    EXPECT_TRUE(p.stats->isDown());
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(p.movement->enabled());
    EXPECT_TRUE(p.animator->getBool("EnKO"));
    EXPECT_TRUE(p.animator->isTriggerSet("Morir"));

    p.stats->HealthPlayer(-10);
    // Healing cannot bring a downed player back; only Revivir leaves that state, and it restores
    // full health.
    p.stats->HealthPlayer(50);
    EXPECT_EQ(p.stats->healthPlayer, 0);
    EXPECT_EQ(downs, 1);

    p.stats->Revivir();
    EXPECT_FALSE(p.stats->isDown());
    EXPECT_EQ(p.stats->healthPlayer, 100);
    EXPECT_TRUE(p.movement->enabled());
    EXPECT_FALSE(p.animator->getBool("EnKO"));
    EXPECT_TRUE(p.animator->isTriggerSet("Revivir"));
    EXPECT_EQ(hud.health->text, "100");

    // Damage equal to the remaining health lands on exactly 0 and counts as going down. The second
    // event shows that a revive arms the notification again.
    p.stats->HealthPlayer(-100);
    EXPECT_EQ(downs, 2);
}

TEST_F(StatsTest, DamageFeedback) {
    Player p = spawn();
    auto& hits = source(p, "HitSource");
    p.stats->audioSource = &hits;
    p.stats->hitSounds = {engine::AudioClip::create("ouch", 0.3f)};
    p.stats->hitVolume = 0.7f;
    p.stats->HealthPlayer(-5);
    EXPECT_TRUE(p.animator->isTriggerSet("RecibirDano"));
    // The camera may roll to either side, so only the size of the roll is compared.
    EXPECT_FLOAT_EQ(std::abs(p.camera->hitRollActual), 3.0f);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "ouch"), 1);
    // Reads the last recorded audio call, so it has to follow the hit directly, before anything
    // else plays.
    EXPECT_FLOAT_EQ(eng().service<engine::AudioSystem>().calls().back().volume, 0.7f);

    // A heal is no hit; an empty entry plays nothing.
    p.stats->HealthPlayer(5);
    p.stats->hitSounds = {nullptr};
    p.stats->HealthPlayer(-5);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "ouch"), 1);
}

TEST_F(StatsTest, DamageIsReportedToTheWaveManager) {
    Player p = spawn();
    // Nothing to report to yet.
    p.stats->HealthPlayer(-5);

    auto& managers = engine::GameObject::create("Waves");
    // The manager is created after the player has already taken damage, so it must be looked up
    // when a hit is reported and not remembered from the start.
    auto& scene = managers.addComponent<Scr_WaveManager>();
    ASSERT_EQ(Scr_WaveManager::Instance(), &scene);
    // Unset editor reference: the scene's manager hears it.
    p.stats->HealthPlayer(-12);
    // Exactly 12: the 5 points lost before the manager existed are not added afterwards.
    EXPECT_FLOAT_EQ(scene.danioRecibidoEnOleada, 12.0f);
    p.stats->HealthPlayer(7);
    EXPECT_FLOAT_EQ(scene.danioRecibidoEnOleada, 12.0f);

    // A wired reference wins. (A second manager would remove itself, so this one lives off-scene.)
    auto& wiredObject = engine::GameObject::create("Wired");
    // The object has to be inactive before the manager is added to it, or the manager would start
    // up as a second one in the scene.
    wiredObject.setActive(false);
    auto& wired = wiredObject.addComponent<Scr_WaveManager>();
    p.stats->waveManager = &wired;
    p.stats->HealthPlayer(-3);
    EXPECT_FLOAT_EQ(wired.danioRecibidoEnOleada, 3.0f);
    EXPECT_FLOAT_EQ(scene.danioRecibidoEnOleada, 12.0f);
}

// Health climbs by 7 points per second once the 8 second delay has passed, and stops at half of
// the maximum, here 50.
TEST_F(StatsTest, RegeneratesToHalfAfterTheDelay) {
    Player p = spawn();
    p.stats->HealthPlayer(-80);
    stepSeconds(7.9);
    EXPECT_EQ(p.stats->healthPlayer, 20);
    stepSeconds(0.2);
    // At 8.1 s only 0.1 s of regeneration has run, which is 0.7 points, so health is 20 or 21.
    EXPECT_LE(p.stats->healthPlayer, 21);
    // 7 points per second: 30 points take about 4.3 s.
    stepSeconds(2);
    EXPECT_NEAR(p.stats->healthPlayer, 20 + 7 * 2, 1);
    EXPECT_EQ(hud.health->text, std::to_string(p.stats->healthPlayer));
    stepSeconds(2.4);
    // Regeneration has run for about 4.5 s, worth 31.5 points, but only 30 fit under the ceiling.
    EXPECT_EQ(p.stats->healthPlayer, 50);
    stepSeconds(10);
    EXPECT_EQ(p.stats->healthPlayer, 50);

    // Damage while regenerating starts the delay over.
    p.stats->HealthPlayer(-30);
    // Health is 20 again and 7.5 s is still inside the fresh 8 s delay.
    stepSeconds(7.5);
    EXPECT_EQ(p.stats->healthPlayer, 20);

    // Blocked: no regeneration; unblocking restarts the delay.
    p.stats->SetRegenBloqueada(true);
    // Only about half a second of the delay was left when the block began, so without it health
    // would rise early in these 10 seconds.
    stepSeconds(10);
    EXPECT_EQ(p.stats->healthPlayer, 20);
    p.stats->SetRegenBloqueada(false);
    // The full delay is back, not the half second that remained before the block.
    EXPECT_FLOAT_EQ(p.stats->regenTimer, 8.0f);
}

// Two sources take turns so that one clip can begin while the previous one is still fading out its
// last part. The healing effect is shown for as long as the loop runs.
TEST_F(StatsTest, RegenerationSoundAlternatesItsSources) {
    Player p = spawn();
    auto& a = source(p, "RegenA");
    auto& b = source(p, "RegenB");
    auto& vfx = engine::GameObject::create("Healing");
    vfx.setActive(false);
    p.stats->regenAudioSource = &a;
    p.stats->regenAudioSourceB = &b;
    p.stats->healingPropioVFX = &vfx;
    // The null entry in the middle must be skipped: the order heard is hum1, hum2, hum1.
    p.stats->regenSounds = {engine::AudioClip::create("hum1", 1.0f), nullptr,
                            engine::AudioClip::create("hum2", 1.0f)};

    p.stats->HealthPlayer(-80);
    stepSeconds(8.05);
    EXPECT_TRUE(p.stats->isRegenPlaying);
    EXPECT_TRUE(vfx.activeSelf());
    EXPECT_EQ(a.clip->name, "hum1");
    EXPECT_TRUE(a.isPlaying());
    // The next clip starts on the other source with 15 % of the first left (at 8.85 s), and so on.
    stepSeconds(0.65);
    // At 8.70 s the first clip has not yet reached 85 % of its length, so the other source is
    // still quiet.
    EXPECT_FALSE(b.isPlaying());
    stepSeconds(0.25);
    EXPECT_TRUE(b.isPlaying());
    EXPECT_EQ(b.clip->name, "hum2");
    stepSeconds(0.15);
    // At 9.10 s the first clip, begun at about 8.0 s, has played its full second, leaving only the
    // second source.
    EXPECT_FALSE(a.isPlaying());
    stepSeconds(0.85);
    // The second clip began at about 8.85 s, so the first source takes over again at about 9.70 s,
    // before this check at 9.95 s.
    EXPECT_TRUE(a.isPlaying());
    EXPECT_EQ(a.clip->name, "hum1");

    // Reaching the ceiling ends the loop within one wait.
    ASSERT_TRUE(stepUntil([&] { return p.stats->healthPlayer == 50; }, 600));
    // Longer than one 0.85 s wait and than a whole clip, so the loop has noticed the ceiling and
    // the last sound has ended.
    stepSeconds(1.1);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_FALSE(vfx.activeSelf());
}

TEST_F(StatsTest, RegenerationLoopOfSilentClipsDoesNotHang) {
    Player p = spawn();
    auto& a = source(p, "RegenA");
    auto& b = source(p, "RegenB");
    p.stats->regenAudioSource = &a;
    p.stats->regenAudioSourceB = &b;
    // With a length of zero, 85 % of the clip is also zero, so the wait between clips needs a
    // lower bound of its own.
    p.stats->regenSounds = {engine::AudioClip::create("blip", 0.0f)};
    p.stats->HealthPlayer(-80);
    stepSeconds(9);  // would never return if a pass could run without waiting
    EXPECT_TRUE(p.stats->isRegenPlaying);
    EXPECT_GT(p.stats->healthPlayer, 20);
    ASSERT_TRUE(stepUntil([&] { return p.stats->healthPlayer == 50; }, 600));
    stepFrames(3);
    EXPECT_FALSE(a.isPlaying());
}

// The slow factor is the share of speed taken away: 0.5 leaves a multiplier of 0.5, so the base
// speed of 5 becomes 2.5. A freeze outranks a slow, clearing a running one and refusing new ones
// until it ends.
TEST_F(StatsTest, SlowFreezeAndTheirRules) {
    Player p = spawn();
    p.stats->Ralentizar(0.5f, 2);
    // The multiplier reaches the movement speed in the frame update, so a frame has to pass before
    // the speed is read.
    stepFrames(1);
    EXPECT_FLOAT_EQ(p.movement->speed, 2.5f);
    stepSeconds(2.1);
    EXPECT_FLOAT_EQ(p.movement->speed, 5.0f);

    // A freeze cancels a running slow.
    p.stats->Ralentizar(0.8f, 10);
    p.stats->Freeze(1);
    EXPECT_TRUE(p.stats->isFrozen);
    EXPECT_FLOAT_EQ(p.stats->slowMultiplier, 1.0f);
    EXPECT_FALSE(p.movement->enabled());
    EXPECT_TRUE(p.animator->getBool("Frozen"));
    // A slow is refused while frozen.
    p.stats->Ralentizar(0.5f, 10);
    EXPECT_FLOAT_EQ(p.stats->slowMultiplier, 1.0f);
    stepSeconds(1.05);
    EXPECT_FALSE(p.stats->isFrozen);
    EXPECT_TRUE(p.movement->enabled());
    EXPECT_FALSE(p.animator->getBool("Frozen"));
    // The cancelled slow had been set for 10 s; full speed here shows that it does not resume
    // after the freeze.
    EXPECT_FLOAT_EQ(p.movement->speed, 5.0f);

    // Freezing again restarts the freeze; factors past 1 stop the character, not reverse it.
    p.stats->Freeze(1);
    stepSeconds(0.6);
    p.stats->Freeze(1);
    stepSeconds(0.6);
    // 1.2 s after the first freeze but only 0.6 s after the second, so the second one decides. At
    // 1.1 s after the second it is over.
    EXPECT_TRUE(p.stats->isFrozen);
    stepSeconds(0.5);
    EXPECT_FALSE(p.stats->isFrozen);
    p.stats->Ralentizar(3, 1);
    stepFrames(1);
    // A factor of 3 would give 1 - 3 = -2; the multiplier stops at 0 instead.
    EXPECT_FLOAT_EQ(p.movement->speed, 0.0f);
}

TEST_F(StatsTest, ASlowOfNoFiniteFactorIsRefused) {
    Player p = spawn();
    // NaN fails every ordinary comparison, so a range clamp alone may let it through into the
    // speed. Positive infinity is refused too, not treated like the finite 3 that stops the
    // player.
    for (float factor : {std::nanf(""), INFINITY, -INFINITY}) {
        p.stats->Ralentizar(factor, 5);
        stepFrames(1);
        EXPECT_FLOAT_EQ(p.stats->slowMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(p.movement->speed, 5.0f);
    }
}

TEST_F(StatsTest, DeactivationEndsRunningEffectsAsIfTheyHadRunOut) {
    Player p = spawn();
    p.stats->Freeze(5);
    p.stats->AplicarQuemadura(10, 1, 10);
    ASSERT_TRUE(p.stats->isFrozen);
    p.root->setActive(false);
    // Read straight after the deactivation with no frame in between, so the cleanup cannot be left
    // to an update that an inactive object does not get.
    EXPECT_FALSE(p.stats->isFrozen);
    EXPECT_FALSE(p.animator->getBool("Frozen"));
    p.root->setActive(true);
    EXPECT_TRUE(p.movement->enabled());
    // Long enough for the burn to have ticked had it survived, at 10 points a tick.
    stepSeconds(3);
    EXPECT_EQ(p.stats->healthPlayer, 100);  // the burn is over too

    p.stats->Ralentizar(0.5f, 5);
    stepFrames(1);
    ASSERT_FLOAT_EQ(p.movement->speed, 2.5f);
    p.root->setActive(false);
    p.root->setActive(true);
    stepFrames(1);
    EXPECT_FLOAT_EQ(p.stats->slowMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(p.movement->speed, 5.0f);

    // A regeneration loop cut short takes its effect with it and starts again once back.
    auto& vfx = engine::GameObject::create("Healing");
    vfx.setActive(false);
    p.stats->healingPropioVFX = &vfx;
    p.stats->regenSounds = {engine::AudioClip::create("hum", 1.0f)};
    p.stats->regenAudioSource = &source(p, "RegenA");
    p.stats->regenAudioSourceB = &source(p, "RegenB");
    p.stats->HealthPlayer(-80);
    stepSeconds(8.05);
    ASSERT_TRUE(vfx.activeSelf());
    p.root->setActive(false);
    EXPECT_FALSE(vfx.activeSelf());
    EXPECT_FALSE(p.stats->isRegenPlaying);
    p.root->setActive(true);
    // The regeneration delay had already run out before the deactivation, so two frames are enough
    // to bring the loop back, without another 8 s wait.
    stepFrames(2);
    EXPECT_TRUE(p.stats->isRegenPlaying);
    EXPECT_TRUE(vfx.activeSelf());

    // Down and frozen: the movement stays off until the revive.
    p.stats->Freeze(5);
    // Two things now hold the movement off. Deactivation ends the freeze, but being down still
    // applies, so ending the freeze must not enable the movement by itself.
    p.stats->HealthPlayer(-100);
    p.root->setActive(false);
    p.root->setActive(true);
    EXPECT_FALSE(p.stats->isFrozen);
    EXPECT_FALSE(p.movement->enabled());
}

TEST_F(StatsTest, ADownedPlayerDoesNotRegenerate) {
    Player p = spawn();
    // Clips and both sources are wired as for a working loop, so the silence comes from being down
    // and not from missing audio.
    p.stats->regenSounds = {engine::AudioClip::create("regen", 1.0f)};
    p.stats->regenAudioSource = &source(p, "RegenA");
    p.stats->regenAudioSourceB = &source(p, "RegenB");
    p.stats->HealthPlayer(-100);
    ASSERT_TRUE(p.stats->isDown());
    stepSeconds(12);
    EXPECT_EQ(p.stats->healthPlayer, 0);
    EXPECT_EQ(hud.health->text, "0");
    EXPECT_FALSE(p.stats->isRegenPlaying);
    EXPECT_EQ(calls(engine::AudioCallKind::Play, "regen"), 0);
    p.stats->Revivir();
    EXPECT_EQ(p.stats->healthPlayer, 100);
}

// Each tick goes through the same path as a direct hit, so the HUD, the wave manager and going
// down react to it. Health stays above the regeneration ceiling of 50 throughout, which keeps
// healing out of the sums.
TEST_F(StatsTest, BurnTicksAreFullDamageEvents) {
    Player p = spawn();
    auto& waves = engine::GameObject::create("Waves").addComponent<Scr_WaveManager>();
    std::vector<float> tickTimes;
    int last = p.stats->healthPlayer;
    p.stats->AplicarQuemadura(3, 1, 4);
    // Frames are stepped one at a time so that each change in health can be given its own time.
    for (int f = 0; f < 6 * 60; ++f) {
        stepFrames(1);
        if (p.stats->healthPlayer != last) {
            tickTimes.push_back(engine::Time::time());
            last = p.stats->healthPlayer;
        }
    }
    ASSERT_EQ(tickTimes.size(), 4u);
    // Times are taken relative to the first tick, so this checks the spacing of one second and not
    // when the burn began.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tickTimes[i] - tickTimes[0], static_cast<float>(i), 0.02f);
    EXPECT_EQ(p.stats->healthPlayer, 88);
    EXPECT_FLOAT_EQ(waves.danioRecibidoEnOleada, 12.0f);

    // A new burn replaces the running one.
    p.stats->AplicarQuemadura(10, 1, 3);
    stepSeconds(1.5);
    p.stats->AplicarQuemadura(1, 1, 1);
    stepSeconds(5);
    // The first burn ticks once, at 1 s, before being replaced at 1.5 s; the new one ticks once
    // for 1 point. Had the old burn gone on, its later ticks would have cost 20 more.
    EXPECT_EQ(p.stats->healthPlayer, 88 - 10 - 1);
}

TEST_F(StatsTest, BurnThatNeverAdvancesIsRefused) {
    Player p = spawn();
    // NaN is listed separately because a check such as interval <= 0 is false for it.
    for (float interval : {0.0f, -1.0f, std::nanf("")}) p.stats->AplicarQuemadura(50, interval, 5);
    stepSeconds(3);  // would tick every frame, or never end
    EXPECT_EQ(p.stats->healthPlayer, 100);

    // A refused call leaves a running burn alone.
    p.stats->AplicarQuemadura(5, 1, 10);
    // The arguments have to be checked before the running burn is stopped, or this refused call
    // would end it and health would stay at 100.
    p.stats->AplicarQuemadura(50, 0, 5);
    stepSeconds(1.1);
    EXPECT_EQ(p.stats->healthPlayer, 95);
}

// Movement is enabled only when the player is neither down nor frozen, whichever of the two ends
// first. The test goes through both orders.
TEST_F(StatsTest, DownedWhileFrozenStaysStillUntilRevived) {
    Player p = spawn();
    p.stats->HealthPlayer(-90);
    p.stats->Freeze(2);
    // Health is 10, so the first tick of 20 at 1 s downs the player while the 2 s freeze is still
    // running.
    p.stats->AplicarQuemadura(20, 1, 3);
    stepSeconds(1.1);
    ASSERT_TRUE(p.stats->isDown());
    stepSeconds(1.5);
    EXPECT_FALSE(p.stats->isFrozen);
    EXPECT_FALSE(p.movement->enabled());

    // Revived while a freeze still runs: the freeze gives the movement back when it ends.
    p.stats->Freeze(1);
    p.stats->Revivir();
    EXPECT_FALSE(p.movement->enabled());
    stepSeconds(1.1);
    EXPECT_TRUE(p.movement->enabled());
}

// Each hit in a streak raises the pitch by 0.08 from 1.0, up to 2.0. The streak lapses when 1.5 s
// pass without a hit.
TEST_F(StatsTest, HitStreakPitchClimbsAndResets) {
    Player p = spawn();
    auto& streak = source(p, "Streak");
    p.stats->hitEnemyAudioSource = &streak;
    p.stats->hitEnemySound = engine::AudioClip::create("tink", 0.1f);
    std::vector<float> pitches;
    for (int i = 0; i < 15; ++i) {
        p.stats->PlayEnemyHitSound();
        pitches.push_back(streak.pitch);
        EXPECT_FLOAT_EQ(eng().service<engine::AudioSystem>().calls().back().volume, 2.5f);
        stepSeconds(1.4);  // within the 1.5 s window
    }
    for (int i = 0; i < 13; ++i) EXPECT_NEAR(pitches[i], 1.0f + 0.08f * i, 1e-5f) << i;
    // The thirteenth hit has pitch 1.96; the fourteenth would be 2.04 and is held at 2.0.
    EXPECT_FLOAT_EQ(pitches[13], 2.0f);
    EXPECT_FLOAT_EQ(pitches[14], 2.0f);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "tink"), 15);

    stepSeconds(0.2);  // 1.6 s since the last hit
    EXPECT_EQ(p.stats->hitStreakCount, 0);
    p.stats->PlayEnemyHitSound();
    p.stats->PlayEnemyHitSound();
    EXPECT_EQ(p.stats->hitStreakCount, 2);
    p.stats->ResetHitStreak();
    p.stats->PlayEnemyHitSound();
    // Without the reset this third hit in a row would sound at 1.16.
    EXPECT_FLOAT_EQ(streak.pitch, 1.0f);
}

TEST_F(StatsTest, KillsCountAndReachTheHud) {
    Player p = spawn();
    auto& kills = source(p, "KillSource");
    p.stats->audioSource = &kills;
    p.stats->killSounds = {engine::AudioClip::create("yay", 0.5f)};
    auto& iconTpl = engine::GameObject::createTemplate("KillIcon");
    iconTpl.addComponent<engine::Image>();
    hud.ui->prefabKillIcon = &iconTpl;
    // The HUD's own object serves as the container, so the icons become its children and can be
    // found by name below.
    hud.ui->containerKillIcon = hud.ui->gameObject();

    p.stats->OnKill();
    p.stats->OnKill();
    EXPECT_EQ(p.stats->killCount, 2);
    EXPECT_EQ(hud.kills->text, "2");
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "yay"), 2);
    EXPECT_EQ(hud.ui->transform().find("KillIcon") != nullptr, true);
    stepSeconds(1.3);  // the icons rise, fade and go
    EXPECT_EQ(hud.ui->transform().find("KillIcon"), nullptr);
}

TEST_F(StatsTest, FootstepsWhileWalkingOnTheGround) {
    Player p = spawn();
    p.stats->walkAudioSource = &source(p, "Feet");
    p.stats->playerStatsData->walkSounds = {engine::AudioClip::create("step", 0.1f)};
    // Equal bounds leave a single possible interval, which makes the step counts below exact.
    p.stats->playerStatsData->walkSoundMinInterval = 0.25f;
    p.stats->playerStatsData->walkSoundMaxInterval = 0.25f;
    stepSeconds(1);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "step"), 0);

    // The first step sounds as soon as the movement reports walking (the stats run first in a frame,
    // so one frame later), then one every 0.25 s.
    GameInput::SetMove(0, 1);
    stepFrames(2);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "step"), 1);
    stepSeconds(0.9);
    // Steps at about 0, 0.25, 0.5 and 0.75 s make four; the fifth would come at 1 s.
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "step"), 4);

    // Frozen or airborne: silent.
    p.stats->Freeze(1);
    stepSeconds(0.9);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "step"), 4);
    stepSeconds(0.2);
    p.root->transform().setPosition(p.position() + glm::vec3(0, 30, 0));
    // The freeze may have ended just before the lift and let another step sound, so the count is
    // read again here instead of assuming 4.
    const int before = calls(engine::AudioCallKind::OneShot, "step");
    stepSeconds(1);
    EXPECT_EQ(calls(engine::AudioCallKind::OneShot, "step"), before);
    // The move input is set through the class and not through this player, so it is put back to
    // rest before the test ends.
    GameInput::SetMove(0, 0);
}

// The player is built by hand because the definition has to be removed from the template before
// spawning. Health and speed then keep the values they were given, as there is no maximum or base
// speed to take them from.
TEST_F(StatsTest, WithoutADefinitionTheStepsThatNeedItAreSkipped) {
    buildFloor();
    buildMainCamera();
    PlayerTemplate t = buildPlayerTemplate();
    t.stats->playerStatsData = nullptr;
    t.stats->healthPlayer = 40;
    Player p = spawnPlayer(t);
    p.movement->speed = 3;
    stepSeconds(1);
    EXPECT_EQ(p.stats->healthPlayer, 40);
    EXPECT_FLOAT_EQ(p.movement->speed, 3.0f);
    p.stats->HealthPlayer(-15);
    EXPECT_EQ(p.stats->healthPlayer, 25);
    stepSeconds(10);  // no ceiling to regenerate to
    EXPECT_EQ(p.stats->healthPlayer, 25);
    p.stats->HealthPlayer(-30);
    EXPECT_TRUE(p.stats->isDown());
    p.stats->Revivir();
    EXPECT_FALSE(p.stats->isDown());
}

// Any damage, even 1 point, ends a running drone flight: the drone is removed, control returns to
// the player and the slot starts its cooldown. The flight is set up field by field, so no launch
// is needed.
TEST_F(StatsTest, DamageEndsTheDroneFlight) {
    Player p = spawn(true, true);
    auto& slots = *p.root->getComponent<Scr_Abilities>();
    // A flight in progress, as the launch leaves it.
    auto& drone = engine::GameObject::create("Drone");
    auto& droneScript = drone.addComponent<Scr_GarlicDrone>();
    slots.dronAjoActivo = true;
    slots.dronAjoSlotIndex = 2;
    slots.droneInstanceActual = &drone;
    slots.droneScriptActual = &droneScript;
    bool retorno = false;
    slots.droneRetornoSubscription = droneScript.OnDroneRetorno.add([&] { retorno = true; });
    slots.bloqueoHabilidades.bloquear(MotivoDeBloqueo::DronAjo);
    p.movement->setEnabled(false);
    p.camera->setEnabled(false);

    p.stats->HealthPlayer(-1);
    EXPECT_FALSE(slots.dronAjoActivo);
    EXPECT_TRUE(slots.puedeUsarHabilidades());
    EXPECT_TRUE(p.movement->enabled());
    EXPECT_TRUE(p.camera->enabled());
    EXPECT_TRUE(drone.destroyed());
    EXPECT_TRUE(droneScript.OnDroneRetorno.empty());
    EXPECT_TRUE(hud.ui->IsOnCooldown(2));
    // The flight is cut short without raising the return event, so a listener must not count on
    // being told.
    EXPECT_FALSE(retorno);
    stepSeconds(20.1);
    EXPECT_FALSE(hud.ui->IsOnCooldown(2));

    p.stats->HealthPlayer(-1);  // no flight: nothing to end
    EXPECT_FALSE(hud.ui->IsOnCooldown(2));
}

// ---- bullets -------------------------------------------------------------------------------------

class BulletContactTest : public StatsTest {
protected:
    // A bullet object overlapping the player's capsule, found by the physics step.
    Scr_Bullet& bulletAt(Player& p, NPC_Class owner, int damage, bool tagged = true) {
        engine::GameObject& o = engine::GameObject::create("Bullet");
        if (tagged) o.tag = "Bullet";
        o.layer = engine::LayerMask::kBullet;
        o.transform().setPosition(p.position() + glm::vec3(0, 0, 0.3f));
        auto& b = o.addComponent<Scr_Bullet>();
        b.ownerClass = owner;
        b.damage = damage;
        // Being a trigger, the collider reports the overlap without pushing the player away.
        o.addComponent<engine::SphereCollider>().isTrigger = true;
        return b;
    }
};

TEST_F(BulletContactTest, EnemyBulletsHurtAndEveryBulletGoes) {
    Player p = spawn();
    engine::GameObject& enemy = bulletAt(p, NPC_Class::Zombie, 15).gameObject();
    // The plain reference is no longer usable once the bullet is destroyed; the Ref turns false
    // instead, which makes the removal testable.
    engine::Ref<engine::GameObject> enemyRef(enemy);
    stepFrames(2);
    EXPECT_EQ(p.stats->healthPlayer, 85);
    EXPECT_FALSE(enemyRef);

    engine::Ref<engine::GameObject> friendly(bulletAt(p, NPC_Class::Plant, 15).gameObject());
    stepFrames(2);
    EXPECT_EQ(p.stats->healthPlayer, 85);
    // A bullet from the player's own side does no harm but is still used up.
    EXPECT_FALSE(friendly);
}

TEST_F(BulletContactTest, PartOfABulletCountsAsTheBullet) {
    Player p = spawn();
    // The collider sits on an untagged child; the bullet above it is what is hit and removed.
    engine::GameObject& root = engine::GameObject::create("Shell");
    root.transform().setPosition(p.position() + glm::vec3(0, 0, 0.3f));
    // The root has neither a tag nor a collider, so the bullet can only be recognised by searching
    // upwards from the child that was touched.
    auto& b = root.addComponent<Scr_Bullet>();
    b.ownerClass = NPC_Class::Zombie;
    b.damage = 9;
    engine::GameObject& part = engine::GameObject::create("Part");
    part.transform().setParent(&root.transform(), false);
    part.addComponent<engine::SphereCollider>().isTrigger = true;
    engine::Ref<engine::GameObject> rootRef(root);
    stepFrames(2);
    EXPECT_EQ(p.stats->healthPlayer, 91);
    EXPECT_FALSE(rootRef);

    // Something untagged without a bullet is no bullet.
    engine::GameObject& rock = engine::GameObject::create("Rock");
    rock.transform().setPosition(p.position() + glm::vec3(0, 0, 0.3f));
    rock.addComponent<engine::SphereCollider>().isTrigger = true;
    engine::Ref<engine::GameObject> rockRef(rock);
    stepFrames(2);
    EXPECT_TRUE(rockRef);
    EXPECT_EQ(p.stats->healthPlayer, 91);
}

TEST_F(BulletContactTest, ABulletDamagesOnceAndNotWhileDown) {
    Player p = spawn();
    Scr_Bullet& b = bulletAt(p, NPC_Class::Zombie, 20);
    // The bullet's sweep and its contact both reach the player in the same frame.
    p.stats->RecibirImpactoDeBala(b);
    stepFrames(2);
    // 80 and not 60: the direct call and the physics contact concern the same bullet, and only the
    // first may count.
    EXPECT_EQ(p.stats->healthPlayer, 80);

    p.stats->HealthPlayer(-80);
    engine::Ref<engine::GameObject> late(bulletAt(p, NPC_Class::Zombie, 20).gameObject());
    stepFrames(2);
    EXPECT_EQ(p.stats->healthPlayer, 0);
    EXPECT_EQ(downs, 1);
    // A downed player still uses up the bullet, though health and the down count stay as they
    // were.
    EXPECT_FALSE(late);
}

}  // namespace
