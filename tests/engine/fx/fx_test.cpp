/*
 * Steps the engine a quarter second at a time and checks particle systems, timelines, materials,
 * lighting state and terrain after a counted number of frames. Frame counts stand for durations
 * throughout: four frames are one second of game time. The timeline tests share a fixture whose
 * signals and stop listener append text to one list, each entry with the game time at which it
 * ran, so a single comparison covers both order and moment. Game time runs on within a test, while
 * the director's own time starts over with each new run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/fx/light.h"
#include "engine/fx/material.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/playable_director.h"
#include "engine/fx/render_settings.h"
#include "engine/fx/terrain.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class FxTest : public testing_support::EngineTest {
protected:
    // 0.25 is exact in binary, so summed frame times land exactly on values such as 0.5 and 2.0
    // and the tests can name the very frame in which something happens.
    FxTest() { setFrameTime(0.25); }
};

// ---- particles -------------------------------------------------------------------------------------

TEST_F(FxTest, StopEmittingLetsParticlesDieThenClearRemovesThem) {
    auto& ps = GameObject::create("Smoke").addComponent<ParticleSystem>();
    ps.startLifetime = 1.0f;
    EXPECT_TRUE(ps.isPlaying());  // played on awake
    stepFrames(2);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isStopped());
    EXPECT_TRUE(ps.isAlive());
    // The lifetime of 1 s is four frames. A particle emitted in the last frame before stop() is
    // therefore still there after three more frames and gone after the fourth.
    stepFrames(3);
    EXPECT_TRUE(ps.isAlive());
    stepFrames(1);
    EXPECT_FALSE(ps.isAlive());

    ps.play();
    stepFrames(1);
    // The first argument includes the children; the second removes live particles at once instead
    // of letting them run out.
    ps.stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps.isAlive());

    ps.play();
    stepFrames(1);
    ps.clear();
    EXPECT_TRUE(ps.isEmitting());  // clearing does not stop emission
}

TEST_F(FxTest, NonLoopingSystemPlaysUntilItsLastParticleDies) {
    GameObject& go = GameObject::create("Burst");
    // Kept inactive while the fields are set, since the system plays on awake and would otherwise
    // start with the default loop and duration.
    go.setActive(false);
    auto& ps = go.addComponent<ParticleSystem>();
    ps.loop = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.5f;
    go.setActive(true);
    // Emission ends after 0.5 s, or two frames, and the last particle may live 0.5 s longer. The
    // system thus counts as playing through frame 3 and stops at frame 4.
    stepFrames(2);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    stepFrames(1);
    EXPECT_TRUE(ps.isPlaying());
    stepFrames(1);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(FxTest, ChildrenFollowUnlessAskedNotTo) {
    GameObject& root = GameObject::create("Explosion");
    GameObject& sparks = GameObject::create("Sparks");
    GameObject& debris = GameObject::create("Debris");
    sparks.transform().setParent(&root.transform());
    // Debris hangs below Sparks, not below the root, so the checks on c show that calls reach
    // grandchildren.
    debris.transform().setParent(&sparks.transform());
    auto& a = root.addComponent<ParticleSystem>();
    auto& b = sparks.addComponent<ParticleSystem>();
    auto& c = debris.addComponent<ParticleSystem>();
    a.stop(false);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    // The root is already stopped by now, yet the call still has to be passed on to the children.
    a.stop();
    EXPECT_FALSE(b.isPlaying());
    EXPECT_FALSE(c.isPlaying());
    a.play();
    EXPECT_TRUE(c.isEmitting());
    a.pause();
    EXPECT_TRUE(c.isPaused());
    // No frame ran between play() and pause(), so the time of c was 0 and has to stay there for
    // this half second.
    stepFrames(2);
    EXPECT_EQ(c.time(), 0.0f);
    a.play(false);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(c.isPaused());
    a.clear();
    EXPECT_FALSE(b.isAlive());
}

TEST_F(FxTest, DeactivatingStopsAndClearsAndReactivatingReplays) {
    GameObject& go = GameObject::create("Fire");
    auto& ps = go.addComponent<ParticleSystem>();
    stepFrames(2);
    go.setActive(false);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.isAlive());
    go.setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    // Two frames had brought the time to 0.5, so a 0 here means a fresh start and not a resumed
    // one.
    EXPECT_EQ(ps.time(), 0.0f);
}

// ---- timeline --------------------------------------------------------------------------------------

class DirectorTest : public FxTest {
protected:
    DirectorTest() : director(GameObject::create("Intro").addComponent<PlayableDirector>()) {
        director.stop();  // played on awake with nothing set yet
        director.duration = 2.0;
        for (double t : {0.0, 0.5, 1.5, 2.0})
            director.addSignal(t,
                               [this, t] { fired.push_back(std::to_string(t).substr(0, 3) + "@" + now()); });
        director.stopped.add([this](PlayableDirector&) { fired.push_back("stopped@" + now()); });
    }
    // The engine goes after this fixture's members, and tearing it down stops the director.
    ~DirectorTest() override { director.stopped.clear(); }
    // to_string prints six decimals, so 0.25 gives "0.250000" and is cut to "0.25". Two decimals
    // survive only below 10 s; the longest test here ends at 5.5 s.
    static std::string now() { return std::to_string(Time::time()).substr(0, 4); }
    PlayableDirector& director;
    std::vector<std::string> fired;
};

TEST_F(DirectorTest, SignalsFireAtTheirTimesAndStoppedAtTheEnd) {
    director.play();
    EXPECT_EQ(director.state(), PlayState::Playing);
    // The signal at 0 does not fire inside play() but in the first frame, at 0.25. The one at 0.5
    // fires in the frame that lands exactly on it.
    stepFrames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.0@0.25", "0.5@0.50"}));
    EXPECT_DOUBLE_EQ(director.time(), 0.5);
    // Eight frames make the full 2 s. The signal at the end runs before the stopped listener, and
    // the time then goes back to 0.
    stepFrames(6);
    EXPECT_EQ(fired,
              (std::vector<std::string>{"0.0@0.25", "0.5@0.50", "1.5@1.50", "2.0@2.00", "stopped@2.00"}));
    EXPECT_EQ(director.state(), PlayState::Paused);
    EXPECT_EQ(director.time(), 0.0);
    stepFrames(4);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(DirectorTest, HoldAndLoopAtTheEnd) {
    director.extrapolationMode = DirectorWrapMode::Hold;
    director.play();
    // Three seconds on a 2 s timeline: the time sticks at the end, the state stays Playing, and
    // the four entries hold no stopped.
    stepFrames(12);
    EXPECT_EQ(director.state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director.time(), 2.0);
    EXPECT_EQ(fired.size(), 4u);

    fired.clear();
    director.stop();
    // stop() has just added a stopped entry, which would shift the indexes checked below.
    fired.clear();
    director.extrapolationMode = DirectorWrapMode::Loop;
    director.play();
    stepFrames(10);  // 2.5 s: one pass and a half
    // Game time was 3.0 at play(), so the first pass ends at 5.0. Its four signals are followed by
    // those at 0 and 0.5 of the second pass.
    EXPECT_EQ(fired.size(), 6u);
    EXPECT_EQ(fired[3], "2.0@5.00");
    EXPECT_EQ(fired[4], "0.0@5.00");  // the signal at 0 opens the second pass at once
    EXPECT_DOUBLE_EQ(director.time(), 0.5);
}

TEST_F(DirectorTest, PauseSeekAndStopFromASignal) {
    director.play();
    stepFrames(1);
    director.pause();
    stepFrames(4);
    EXPECT_DOUBLE_EQ(director.time(), 0.25);
    director.setTime(1.75);  // seeking passes the 1.5 signal without firing it
    director.play();
    stepFrames(1);
    // The four paused frames took game time to 1.25, so the next frame is at 1.50 and moves the
    // timeline from 1.75 to its end.
    EXPECT_EQ(fired, (std::vector<std::string>{"0.0@0.25", "2.0@1.50", "stopped@1.50"}));

    fired.clear();
    // The director is stopped from inside its own signal run. Play began at game time 1.5, so this
    // fires at 2.50, and the signals at 1.5 and 2.0 must not follow although eight frames are
    // stepped.
    director.addSignal(1.0, [this] { director.stop(); });
    director.play();
    stepFrames(8);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.0@1.75", "0.5@2.00", "stopped@2.50"}));
}

TEST_F(DirectorTest, UnscaledTimelineRunsWhileTimeIsStopped) {
    director.timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    Time::setTimeScale(0);
    director.play();
    // With the scale at 0 game time stands still, so the 1.0 below can only come from four
    // unscaled frames.
    stepFrames(4);
    EXPECT_DOUBLE_EQ(director.time(), 1.0);
}

TEST_F(DirectorTest, CopiesStartWithoutSignalsOrListeners) {
    GameObject& copy = instantiate(director.gameObject());
    auto* d = copy.getComponent<PlayableDirector>();
    EXPECT_EQ(d->signalCount(), 0);
    EXPECT_DOUBLE_EQ(d->duration, 2.0);
    // Stopping the copy gives a wrongly copied listener the chance to write to the fixture's list,
    // which has to stay empty.
    d->stop();
    stepFrames(1);
    EXPECT_TRUE(fired.empty());
}

// ---- lighting state --------------------------------------------------------------------------------

TEST_F(FxTest, SkyMaterialCopiesAreIndependent) {
    auto sky = std::make_shared<Material>("Sky");
    sky->setFloat("_Exposure", 1.3f);
    sky->setColor("_Tint", Color::red());
    // The copy takes over the properties of sky under a new name. Changing its exposure must leave
    // the 1.3 of the source alone.
    auto night = std::make_shared<Material>(*sky, "Sky (Night)");
    night->setFloat("_Exposure", 0.2f);
    EXPECT_EQ(night->name, "Sky (Night)");
    EXPECT_FLOAT_EQ(sky->getFloat("_Exposure"), 1.3f);
    EXPECT_FLOAT_EQ(night->getFloat("_Exposure"), 0.2f);
    EXPECT_EQ(night->getColor("_Tint"), Color::red());
    EXPECT_FALSE(night->hasProperty("_Rotation"));
    // A property that was never set reads as 0; hasProperty() tells that apart from a stored 0.
    EXPECT_EQ(night->getFloat("_Rotation"), 0.0f);

    RenderSettings::setSkybox(night);
    DynamicGI::updateEnvironment();
    DynamicGI::updateEnvironment();
    EXPECT_EQ(RenderSettings::skybox()->name, "Sky (Night)");
    // Each call counts, even two in a row with nothing changed between them.
    EXPECT_EQ(DynamicGI::updateEnvironmentCount(), 2);
}

TEST(FxStaticsTest, LightingStateResetsWithEachEngine) {
    {
        // This engine has to be gone before the second one starts, or the reset would not be
        // tested.
        Engine e;
        RenderSettings::setSkybox(std::make_shared<Material>("Sky"));
        DynamicGI::updateEnvironment();
    }
    Engine e;
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_EQ(DynamicGI::updateEnvironmentCount(), 0);
}

TEST_F(FxTest, ActiveTerrainIsTheFirstEnabledOne) {
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    auto& a = GameObject::create("A").addComponent<Terrain>();
    auto& b = GameObject::create("B").addComponent<Terrain>();
    EXPECT_EQ(Terrain::activeTerrain(), &a);
    // A disabled terrain is passed over, and the next one created takes its place.
    a.setEnabled(false);
    EXPECT_EQ(Terrain::activeTerrain(), &b);
}

}  // namespace
