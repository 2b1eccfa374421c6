/*
 * Verifies which clip plays on which source, and when, by reading the audio system's record of
 * calls. Starting hyper plays a voice on A and an effect on C at once, then starts the D loop when
 * the voice ends and the C loop when both the voice and the effect have ended. Ending it stops the
 * loops, drops whatever is still pending and plays the closing clips. The fixture gives the clips
 * known lengths, so the expected times follow from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Scr_AbilitySoundManager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace {

using engine::AudioCallKind;
using engine::AudioClip;

class AbilitySoundsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto& character = engine::GameObject::create("Character");
        manager = &character.addComponent<Scr_AbilitySoundManager>();
        auto source = [&](const char* name) {
            auto& o = engine::GameObject::create(name);
            o.transform().setParent(&character.transform(), false);
            auto& s = o.addComponent<engine::AudioSource>();
            // A source starting by itself could add a Play call to the record, and the tests count
            // those calls.
            s.playOnAwake = false;
            return &s;
        };
        manager->audioA = source("A");
        manager->audioB = source("B");
        manager->audioC = source("C");
        manager->audioD = source("D");

        sounds = std::make_shared<Scrb_AbilitySounds>();
        sounds->guisantralladoraActivar = AudioClip::create("pea_on", 0.5f);
        sounds->guisantralladoraTerminar = AudioClip::create("pea_off", 0.5f);
        // The voice lists hold a single clip, so whichever entry gets picked, the result is the
        // same.
        sounds->hiperVozActivacion = {AudioClip::create("voice_start", 1.0f)};
        sounds->hiperVozSalto = {AudioClip::create("voice_jump", 0.4f)};
        sounds->hiperSFX_Inicio = AudioClip::create("sfx_start", 2.5f);
        sounds->hiperSFX_Loop = AudioClip::create("loop_c", 3.0f);
        sounds->hiperSFX_Fin = AudioClip::create("end_c", 1.0f);
        sounds->hiperSFX_D_Loop = AudioClip::create("loop_d", 3.0f);
        sounds->hiperSFX_D_Salto = AudioClip::create("jump_d", 0.3f);
        sounds->hiperSFX_D_Fin = AudioClip::create("end_d", 1.0f);
        // The manager shares this asset with the fixture, so a test can still swap clips through
        // sounds afterwards.
        manager->soundData = sounds;
        stepFrames(1);
    }
    engine::AudioSystem& audio() { return eng().service<engine::AudioSystem>(); }
    // "clip@source" for every call of that kind, in order.
    std::vector<std::string> calls(AudioCallKind kind) {
        std::vector<std::string> out;
        for (const auto& c : audio().calls())
            if (c.kind == kind) out.push_back(c.clip + "@" + c.source);
        return out;
    }
    float firstCallTime(AudioCallKind kind, const std::string& clip) {
        for (const auto& c : audio().calls())
            if (c.kind == kind && c.clip == clip) return c.gameTime;
        // Recorded times are not negative, so -1 makes the timing checks fail when the clip never
        // played.
        return -1;
    }
    Scr_AbilitySoundManager* manager = nullptr;
    std::shared_ptr<Scrb_AbilitySounds> sounds;
};

using V = std::vector<std::string>;

TEST_F(AbilitySoundsTest, PeaGatlingCuesPlayOnA) {
    manager->OnGuisantralladoraStart();
    manager->OnGuisantralladoraEnd();
    EXPECT_EQ(calls(AudioCallKind::OneShot), (V{"pea_on@A", "pea_off@A"}));
}

TEST_F(AbilitySoundsTest, HyperLoopsStartWhenTheVoiceAndTheStartEffectEnd) {
    // Calls are stamped with absolute game time, so the start is subtracted to get the delay.
    const float start = engine::Time::time();
    manager->OnHiperStart();
    EXPECT_TRUE(manager->HiperActivo());
    // Both one-shots are recorded inside OnHiperStart, before any frame runs.
    EXPECT_EQ(calls(AudioCallKind::OneShot), (V{"voice_start@A", "sfx_start@C"}));

    stepSeconds(3);
    // D when the 1 s voice ends; C when the 2.5 s start effect ends.
    EXPECT_NEAR(firstCallTime(AudioCallKind::Play, "loop_d") - start, 1.0f, 0.02f);
    EXPECT_NEAR(firstCallTime(AudioCallKind::Play, "loop_c") - start, 2.5f, 0.02f);
    EXPECT_TRUE(manager->audioC->loop && manager->audioC->isPlaying());
    EXPECT_TRUE(manager->audioD->loop && manager->audioD->isPlaying());

    manager->OnHiperJump();
    // The jump effect is the latest call, so the jump voice checked next came before it.
    EXPECT_EQ(calls(AudioCallKind::OneShot).back(), "jump_d@D");
    EXPECT_EQ(audio().countCalls(AudioCallKind::OneShot, "voice_jump"), 1);

    manager->OnHiperEnd();
    EXPECT_FALSE(manager->HiperActivo());
    // Clearing the loop flag matters as well as stopping, since the same sources play the closing
    // clips.
    EXPECT_FALSE(manager->audioC->loop || manager->audioC->isPlaying());
    EXPECT_FALSE(manager->audioD->loop || manager->audioD->isPlaying());
    const V shots = calls(AudioCallKind::OneShot);
    EXPECT_EQ(V(shots.end() - 2, shots.end()), (V{"end_c@C", "end_d@D"}));
}

TEST_F(AbilitySoundsTest, EndingBeforeTheVoiceEndsStartsNoLoop) {
    manager->OnHiperStart();
    // Halfway through the 1 s voice, so neither loop has started.
    stepSeconds(0.5);
    manager->OnHiperEnd();
    // Steps beyond both the 1 s and the 2.5 s marks, where a sequence left running would have
    // started its loops.
    stepSeconds(4);
    EXPECT_EQ(audio().countCalls(AudioCallKind::Play), 0);
    EXPECT_EQ(audio().countCalls(AudioCallKind::OneShot, "end_c"), 1);
    EXPECT_EQ(audio().countCalls(AudioCallKind::OneShot, "end_d"), 1);
}

TEST_F(AbilitySoundsTest, AVoiceLongerThanTheStartEffectStartsBothLoopsTogether) {
    // The C loop waits for the later of the two clips: the effect ends at 2.5 s but the voice at 3
    // s, so both loops start at 3 s.
    sounds->hiperVozActivacion = {AudioClip::create("long_voice", 3.0f)};
    const float start = engine::Time::time();
    manager->OnHiperStart();
    stepSeconds(3.5);
    EXPECT_NEAR(firstCallTime(AudioCallKind::Play, "loop_d") - start, 3.0f, 0.02f);
    // The wider tolerance lets C start slightly after D.
    EXPECT_NEAR(firstCallTime(AudioCallKind::Play, "loop_c") - start, 3.0f, 0.04f);
}

TEST_F(AbilitySoundsTest, RestartReplacesTheRunningSequence) {
    manager->OnHiperStart();
    stepSeconds(0.5);
    manager->OnHiperStart();
    // This reaches 1.7 s from the first start. The old sequence would have looped D at 1.0 s and
    // the new one does at 1.5 s, so a count of one shows that the old one was dropped.
    stepSeconds(1.2);
    // Only the second sequence's D loop, 1 s after it started.
    EXPECT_EQ(audio().countCalls(AudioCallKind::Play, "loop_d"), 1);
    // At 4.7 s both possible C loops, at 2.5 s and 3.0 s, would have begun.
    stepSeconds(3);
    EXPECT_EQ(audio().countCalls(AudioCallKind::Play, "loop_c"), 1);
}

TEST_F(AbilitySoundsTest, JumpOutsideHyperModeIsSilent) {
    // The jump cue depends on hyper being active, and nothing has started it here.
    manager->OnHiperJump();
    EXPECT_TRUE(calls(AudioCallKind::OneShot).empty());
}

TEST_F(AbilitySoundsTest, WithoutClipsOrAssetEverythingIsSilent) {
    // An empty voice list and a null effect count as zero length, so two frames are enough for
    // both loops.
    sounds->hiperVozActivacion.clear();
    sounds->hiperSFX_Inicio = nullptr;
    manager->OnHiperStart();
    stepFrames(2);
    // No voice: the D loop starts at once; no start effect: C right after.
    EXPECT_EQ(audio().countCalls(AudioCallKind::OneShot), 0);
    EXPECT_EQ(audio().countCalls(AudioCallKind::Play, "loop_d"), 1);
    EXPECT_EQ(audio().countCalls(AudioCallKind::Play, "loop_c"), 1);
    manager->OnHiperEnd();

    // Empties the record so that the final check sees only calls made without the asset.
    audio().clearCalls();
    manager->soundData = nullptr;
    manager->OnGuisantralladoraStart();
    manager->OnHiperStart();
    manager->OnHiperJump();
    manager->OnHiperEnd();
    // Long enough for a delayed loop to show up if one had been scheduled.
    stepSeconds(3);
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_FALSE(manager->HiperActivo());
}

}  // namespace
