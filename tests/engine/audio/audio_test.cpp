/*
 * Checks when sounds start, hold and end by stepping frames and comparing each source's position
 * with the audio clock and the log of audio calls. The fixture supplies a clip of 0.5 s, four
 * frames long, so most expected times can be counted in frames. The clock follows real time: game
 * time scale does not touch it, while pitch and pauses change how a source moves along its clip.
 * Further tests cover copies and templates, mixer parameters, and clips read from asset files on
 * first use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/definition_assets.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Frames of 1/8 s keep the audio clock exact in binary.
class AudioTest : public testing_support::EngineTest {
protected:
    AudioTest() { setFrameTime(0.125); }

    AudioClipPtr half = AudioClip::create("half", 0.5f);

    // Without a clip the source gets the shared half-second one.
    AudioSource& makeSource(const char* name, AudioClipPtr c = nullptr) {
        auto& s = GameObject::create(name).addComponent<AudioSource>();
        s.clip = c ? c : half;
        return s;
    }
    AudioSystem& sys() { return eng().service<AudioSystem>(); }
    // The cast is needed because sys() is not const. The calls are read and not changed.
    std::vector<AudioCallKind> kinds() const {
        std::vector<AudioCallKind> out;
        for (const auto& c : const_cast<AudioTest*>(this)->sys().calls()) out.push_back(c.kind);
        return out;
    }
};

// A clip of 0.5 s at pitch 2 lasts 0.25 s, two frames: it still plays after frame 1 and stops in
// frame 2. At pitch 0.5 it lasts 1 s, so it still plays after frame 7.
struct EndCase {
    const char* name;
    float pitch;
    float timeScale;
    int lastPlayingFrame;  // the source still plays after this many frames, and stops in the next
    double endDsp;
};

TEST_F(AudioTest, SourceStopsAtTheClipEndOnRealTimeTimesPitch) {
    const EndCase cases[] = {
        {"normal", 1, 1, 3, 0.5},        {"double pitch", 2, 1, 1, 0.25},
        {"half pitch", 0.5f, 1, 7, 1.0}, {"slow motion does not slow audio", 1, 0.25f, 3, 0.5},
        {"time stopped", 1, 0, 3, 0.5},  {"backwards", -1, 1, 3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the scale itself, since the value left by the case before would otherwise
        // carry over.
        Time::setTimeScale(c.timeScale);
        auto& s = makeSource(c.name);
        s.pitch = c.pitch;
        // The clock keeps running from case to case, so the end is measured from this start and
        // not from zero.
        const double start = AudioSettings::dspTime();
        s.play();
        stepFrames(c.lastPlayingFrame);
        EXPECT_TRUE(s.isPlaying());
        stepFrames(1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.time(), 0.0f);
        const AudioCall& end = sys().calls().back();
        EXPECT_EQ(end.kind, AudioCallKind::End);
        EXPECT_EQ(end.clip, "half");
        EXPECT_DOUBLE_EQ(end.dspTime - start, c.endDsp);
        destroy(s.gameObject());
    }
}

TEST_F(AudioTest, LoopingSourceWrapsAndKeepsPlaying) {
    auto& s = makeSource("Loop");
    s.loop = true;
    s.play();
    // Five frames are 0.625 s. The clip wraps at 0.5 s, which leaves the position at 0.125 s, and
    // a wrap logs no End.
    stepFrames(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.125f);
    EXPECT_EQ(sys().countCalls(AudioCallKind::End), 0);
}

TEST_F(AudioTest, ScheduledStartWaitsForTheAudioClock) {
    stepFrames(2);
    auto& s = makeSource("Music");
    // The clock stands at 0.25, so the start falls at 0.55, between two frames. This shows that
    // the start is not rounded to a frame.
    const double at = AudioSettings::dspTime() + 0.3;
    s.playScheduled(at);
    // A source waiting for its start already counts as playing.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.isScheduled());
    Time::setTimeScale(0);  // the audio clock runs on unscaled time
    // The clock reaches 0.5, just short of the start.
    stepFrames(2);
    EXPECT_EQ(s.time(), 0.0f);
    stepFrames(1);
    EXPECT_FALSE(s.isScheduled());
    // At 0.625 the source has played the part of the frame after 0.55, which is 0.075 s.
    EXPECT_NEAR(s.time(), 0.075f, 1e-6f);
    // The end is due at 1.05: the clock is at 1.0 after these frames and at 1.125 after the next
    // one.
    stepFrames(3);
    EXPECT_TRUE(s.isPlaying());
    stepFrames(1);
    EXPECT_FALSE(s.isPlaying());
    ASSERT_GE(sys().calls().size(), 3u);
    EXPECT_EQ(kinds(), (std::vector<AudioCallKind>{AudioCallKind::PlayScheduled, AudioCallKind::Start,
                                                   AudioCallKind::End}));
    // The log holds the exact start and end times, not those of the frames in which they were
    // noticed.
    EXPECT_NEAR(sys().calls()[1].dspTime, at, 1e-9);
    EXPECT_NEAR(sys().calls()[2].dspTime, at + 0.5, 1e-9);
    EXPECT_NEAR(AudioSettings::dspTime(), 1.125, 1e-9);  // nine frames of 1/8 s
}

TEST_F(AudioTest, ListenerPauseHoldsSourcesExceptThoseIgnoringIt) {
    auto& sfx = makeSource("Sfx");
    auto& ui = makeSource("Ui");
    ui.ignoreListenerPause = true;
    sfx.play();
    ui.play();
    // The one-shot runs beside the source's own clip and has to be held by the pause as well.
    sfx.playOneShot(half);
    stepFrames(1);
    AudioListener::setPause(true);
    stepFrames(2);
    // The sound was held at its first frame, while the source that ignores the pause went on to
    // three frames and ends in the fourth.
    EXPECT_FLOAT_EQ(sfx.time(), 0.125f);
    EXPECT_TRUE(sfx.isPlaying());  // held, not stopped
    EXPECT_EQ(sfx.oneShotsPlaying(), 1);
    EXPECT_FLOAT_EQ(ui.time(), 0.375f);
    stepFrames(1);
    EXPECT_FALSE(ui.isPlaying());
    AudioListener::setPause(false);
    // Playback resumes from 0.125 s, so two frames give 0.375 s and the third ends both the clip
    // and the one-shot.
    stepFrames(2);
    EXPECT_FLOAT_EQ(sfx.time(), 0.375f);
    stepFrames(1);
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_EQ(sfx.oneShotsPlaying(), 0);
}

TEST_F(AudioTest, ListenerVolumeScalesWhatIsHeard) {
    auto& s = makeSource("Voice");
    s.volume = 0.5f;
    AudioListener::setVolume(0.5f);
    // The source's and the listener's volumes multiply: 0.5 * 0.5 = 0.25. A muted source gives 0
    // whatever the two are.
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.25f);
    s.mute = true;
    EXPECT_EQ(s.effectiveVolume(), 0.0f);
    // Values above 1 are clamped to 1.
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, PlayClipAtPointDestroysItsObjectWhenTheClipEnds) {
    Time::setTimeScale(0.5f);  // the object's life follows the audio clock, not game time
    Ref<AudioSource> ref = AudioSource::playClipAtPoint(half, {1, 2, 3}, 0.7f);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ref->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(ref->volume, 0.7f);
    EXPECT_TRUE(ref->isPlaying());
    // The fourth frame brings 0.5 s of audio time but 0.25 s of game time, so a lifetime counted
    // in game time would leave the object alive past the check below.
    stepFrames(3);
    EXPECT_TRUE(ref);
    stepFrames(1);
    // The Ref turns false once its object is destroyed, so it can be tested after the source is
    // gone.
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::find("One shot audio"), nullptr);
    EXPECT_EQ(sys().countCalls(AudioCallKind::Play, "half"), 1);
    EXPECT_EQ(sys().countCalls(AudioCallKind::End, "half"), 1);
    // With no clip there is nothing to play, and the result is an empty Ref.
    EXPECT_FALSE(AudioSource::playClipAtPoint(nullptr, {}));
}

TEST_F(AudioTest, PauseStopOneShotAndTheCallLog) {
    auto& s = makeSource("Gun");
    auto shot = AudioClip::create("shot", 0.25f);
    s.play();
    stepFrames(1);
    s.playOneShot(shot, 0.5f);
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // The clock moves on to 0.375 while the source is paused, but its position stays at 0.125.
    // That is why the UnPause call is logged at 0.375.
    stepFrames(2);
    EXPECT_FLOAT_EQ(s.time(), 0.125f);
    s.unPause();
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    // Stopping rewinds the clip and clears the one-shots too, unlike a pause, which keeps the
    // position.
    s.stop();
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(s.oneShotsPlaying(), 0);

    const auto& calls = sys().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(kinds(),
              (std::vector<AudioCallKind>{AudioCallKind::Play, AudioCallKind::OneShot, AudioCallKind::Pause,
                                          AudioCallKind::UnPause, AudioCallKind::Stop}));
    EXPECT_EQ(calls[1].clip, "shot");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[1].source, "Gun");
    EXPECT_DOUBLE_EQ(calls[0].dspTime, 0.0);
    EXPECT_DOUBLE_EQ(calls[1].dspTime, 0.125);
    EXPECT_DOUBLE_EQ(calls[3].dspTime, 0.375);
}

TEST_F(AudioTest, OneShotsEndOnTheirOwnWithoutTouchingTheClip) {
    auto& s = makeSource("Steps");
    // Both clips are called "step" but have different lengths, so they end after two and four
    // frames. The log counts by name and finds both.
    s.playOneShot(AudioClip::create("step", 0.25f));
    s.playOneShot(AudioClip::create("step", 0.5f));
    // One-shots do not make the source itself count as playing.
    EXPECT_FALSE(s.isPlaying());
    stepFrames(2);
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    stepFrames(2);
    EXPECT_EQ(s.oneShotsPlaying(), 0);
    EXPECT_EQ(sys().countCalls(AudioCallKind::OneShot, "step"), 2);
}

TEST_F(AudioTest, PlayOnAwakeAndDisabling) {
    // Sources on a template stay silent, and playback begins on the instance. The final count of
    // two Play calls is the first instance waking and being enabled again, with none from the
    // template.
    GameObject& tpl = GameObject::createTemplate("Ambience");
    auto& src = tpl.addComponent<AudioSource>();
    src.clip = half;
    src.loop = true;
    GameObject& a = instantiate(tpl);
    auto* s = a.getComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    stepFrames(1);
    EXPECT_FLOAT_EQ(s->time(), 0.125f);
    a.setActive(false);
    EXPECT_FALSE(s->isPlaying());
    // The refused call gives a warning and leaves no Play entry in the log.
    s->play();  // refused while inactive
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log().contains(LogLevel::Warning, "cannot play"));
    a.setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    // The change applies to instances made from now on.
    src.playOnAwake = false;
    GameObject& b = instantiate(tpl);
    EXPECT_FALSE(b.getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(sys().countCalls(AudioCallKind::Play), 2);
    EXPECT_EQ(sys().countCalls(AudioCallKind::Stop), 1);
}

TEST_F(AudioTest, CopyOfAPlayingSourceStartsFromItsOwnState) {
    auto& s = makeSource("Original");
    // With playOnAwake on, the copy would start by itself, and the test could not tell whether it
    // had taken over the playing state.
    s.playOnAwake = false;
    s.play();
    stepFrames(2);
    GameObject& copy = instantiate(s.gameObject());
    auto* c = copy.getComponent<AudioSource>();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->clip, half);
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.time(), 0.375f);
}

TEST_F(AudioTest, MixerParameters) {
    auto mixer = AudioMixer::create("Master");
    mixer->exposeParameter("MusicVolume", -10);
    // An unlikely value, so a failed getFloat that wrote to it would show.
    float v = 123;
    EXPECT_FALSE(mixer->setFloat("Missing", 1));
    EXPECT_FALSE(mixer->setFloat("Missing", 2));
    EXPECT_EQ(log().count("Missing"), 1);
    EXPECT_FALSE(mixer->getFloat("Missing", v));
    EXPECT_EQ(v, 123);
    EXPECT_TRUE(mixer->getFloat("MusicVolume", v));
    EXPECT_EQ(v, -10);
    EXPECT_TRUE(mixer->setFloat("MusicVolume", -80));
    EXPECT_TRUE(mixer->getFloat("MusicVolume", v));
    EXPECT_EQ(v, -80);
    // Clearing drops the value that was set and brings back the -10 given when the parameter was
    // exposed.
    EXPECT_TRUE(mixer->clearFloat("MusicVolume"));
    EXPECT_TRUE(mixer->getFloat("MusicVolume", v));
    EXPECT_EQ(v, -10);

    auto music = mixer->addGroup("Music");
    EXPECT_EQ(mixer->findGroup("Music"), music);
    EXPECT_EQ(mixer->findGroup("Sfx"), nullptr);
    // The group holds its mixer weakly, so someone else has to keep the mixer alive. Here the
    // local variable does, and without it lock() would give null.
    EXPECT_EQ(music->mixer.lock(), mixer);
    auto& s = makeSource("Radio");
    s.outputMixerGroup = music;
    EXPECT_EQ(s.outputMixerGroup->mixer.lock()->name(), "Master");
}

}  // namespace

namespace {

// A clip the game ships is a sound asset of its own: read the first time it is named, refused with the
// usual warnings when its file is missing or wrong.
TEST_F(AudioTest, AClipNobodyRegisteredIsReadFromItsSoundAsset) {
    DefinitionAssets::setRoot(dataDir() / "assets");
    auto write = [](std::string_view name, std::string_view text) {
        const auto path = DefinitionAssets::pathOf(AudioClipAsset::kAssetKind, name);
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a lookup reads it.
        std::ofstream(path) << text;
    };
    write("Campana", R"({"length": 1.5})");
    write("Eterna", R"({"length": 7200})");

    const AudioClipPtr campana = AudioLibrary::find("Campana");
    ASSERT_TRUE(campana);
    EXPECT_EQ(campana->name, "Campana");
    EXPECT_EQ(campana->length, 1.5f);
    EXPECT_EQ(AudioLibrary::clip("Campana"), campana) << "registered once read";
    EXPECT_EQ(log().count(LogLevel::Warning), 0);

    EXPECT_FALSE(AudioLibrary::find("Nada"));
    EXPECT_EQ(log().count(LogLevel::Warning), 0) << "a lookup that reports its own miss";
    EXPECT_FALSE(AudioLibrary::clip("Nada"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no sounds asset 'Nada'"));

    // Cleared so that the warning checked below can come from Eterna alone. Its 7200 s is over the
    // limit, so the length becomes 0, but the clip is still returned.
    log().clear();
    ASSERT_TRUE(AudioLibrary::clip("Eterna"));
    EXPECT_EQ(AudioLibrary::clip("Eterna")->length, 0.0f) << "an hour at most";
    EXPECT_TRUE(log().contains(LogLevel::Warning, "length"));
}

}  // namespace
