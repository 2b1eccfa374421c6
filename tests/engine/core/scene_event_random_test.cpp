/*
 * Covers scene loading, template lookup by path, events, static resets and the random generator in
 * independent tests. The scene test registers builder functions by name and follows objects and
 * one persistent singleton through immediate, deferred, failed and repeated loads. The event test
 * changes the listener list while a raise is under way. The random tests use fixed seeds, so a run
 * gives the same numbers each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Wallet : public Component {
public:
    HUERTO_COMPONENT(Wallet)
    static Ref<Wallet> instance;
    // The first Wallet to wake takes the static handle and survives scene loads; a later one
    // destroys the object it sits on.
    void awake() override { claimFirstInstance(instance, *this, true); }
};
Ref<Wallet> Wallet::instance;

class Marker : public Component {
public:
    HUERTO_COMPONENT(Marker)
};

using SceneTest = testing_support::EngineTest;

TEST_F(SceneTest, LoadReplacesSceneAtEndOfFrameAndKeepsPersistentObjects) {
    // The builder is only stored here and runs on each load, which is why a reload gives new
    // objects.
    eng().registerScene("One", [] {
        GameObject::create("OneThing").addComponent<Marker>();
        GameObject::create("Wallet").addComponent<Wallet>();
    });
    eng().registerScene("Two", [] {
        GameObject::create("TwoThing");
        GameObject::create("Wallet2").addComponent<Wallet>();  // a second copy loses
    });
    // Loads at once, without a frame step, unlike SceneManager::loadScene below.
    ASSERT_TRUE(eng().loadSceneNow("One"));
    Wallet* first = Wallet::instance.get();
    ASSERT_NE(first, nullptr);
    Ref<GameObject> oneThing(GameObject::find("OneThing"));

    EXPECT_TRUE(SceneManager::loadScene("Two"));
    EXPECT_EQ(SceneManager::activeSceneName(), "One") << "the load waits for the end of the frame";
    stepFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    EXPECT_FALSE(oneThing);
    EXPECT_EQ(Wallet::instance.get(), first);
    // Wallet2 woke during the load at the end of the previous frame, so its own deferred destroy
    // needs one more frame to take effect.
    stepFrames(1);
    EXPECT_EQ(GameObject::find("Wallet2"), nullptr) << "the later singleton destroyed its own object";
    EXPECT_NE(GameObject::find("TwoThing"), nullptr);

    // An unknown name returns false and logs the name, and the active scene stays as it is.
    EXPECT_FALSE(SceneManager::loadScene("Missing"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Missing"));
    stepFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");

    Ref<GameObject> two(GameObject::find("TwoThing"));
    SceneManager::reloadActiveScene();
    stepFrames(1);
    // The handle tells the old object from the new one, which has the same name.
    EXPECT_FALSE(two) << "a reload builds the scene anew";
    EXPECT_NE(GameObject::find("TwoThing"), nullptr);
}

TEST_F(SceneTest, ResourcesMapPathsToTemplates) {
    GameObject& tpl = GameObject::createTemplate("Disco");
    Resources::add("Boogalu/Disco", tpl);
    EXPECT_EQ(Resources::load("Boogalu/Disco"), &tpl);
    // A successful lookup logs nothing, so the single entry counted below must come from the
    // failed one.
    EXPECT_TRUE(log().entries().empty());
    EXPECT_EQ(Resources::load("Boogalu/Nope"), nullptr);
    ASSERT_EQ(log().entries().size(), 1u) << "a broken path in the content must not pass in silence";
    EXPECT_EQ(log().entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log().entries()[0].text, "Resources: no template registered at 'Boogalu/Nope'");
}

TEST(EventTest, SnapshotDispatchAllowsUnsubscribingDuringRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    Subscription self, other;
    // Captures by reference because self gets its value only after add returns; the listener reads
    // it later, during the raise.
    self = ev.add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        ev.remove(self);
    });
    other = ev.add([&](int v) { calls.push_back("other" + std::to_string(v)); });
    ev.add([&](int v) {
        calls.push_back("late" + std::to_string(v));
        ev.add([&](int) { calls.push_back("added"); });  // joins from the next raise
    });
    ev.raise(1);
    // The raise works on the list as it stood at the start: removing the first listener does not
    // make it skip the second, and the one added on the way stays silent.
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "other1", "late1"}));
    calls.clear();
    ev.raise(2);
    // "late" adds another listener on this raise too, but only the one from the first raise is
    // called.
    EXPECT_EQ(calls, (std::vector<std::string>{"other2", "late2", "added"}));
    EXPECT_TRUE(ev.remove(other));
    // Removing the same subscription twice does no harm; the result tells whether a listener was
    // still there.
    EXPECT_FALSE(ev.remove(other));
    Event<int> copy = ev;
    EXPECT_TRUE(copy.empty()) << "copies start with no listeners";
}

TEST(StaticResetTest, EngineStartRunsRegisteredResets) {
    static int value = 0;
    // The static initialiser registers the reset once, and the lambda needs no capture because
    // value is static as well.
    static const bool registered = StaticReset::add([] { value = 0; });
    (void)registered;
    value = 5;
    {
        Engine e;
        EXPECT_EQ(value, 0);
        value = 9;
    }
    // No second engine was made, so the 9 written after construction was reset when the first
    // engine ended.
    EXPECT_EQ(value, 0);
}

TEST(RandomTest, BoundsAndDeterminism) {
    RandomGenerator a(7), b(7);
    bool sawMin = false, sawMaxInt = false, sawZero = false, sawOne = false;
    for (int i = 0; i < 200000; ++i) {
        const int v = a.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // The integer range includes its lower bound and excludes the upper one, so range(-2, 3)
        // gives -2 to 2.
        sawMin |= v == -2;
        sawMaxInt |= v == 2;
        const float f = a.value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        sawZero |= f == 0.0f;
        sawOne |= f == 1.0f;
        const float r = a.range(2.0f, 3.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 3.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxInt);
    // 24-bit steps: both ends come up in a long run.
    RandomGenerator c(1);
    // Each end has a chance of about 1 in 16.8 million per draw, so the loop above would rarely
    // meet both. Sixty million draws give some 3.6 expected hits for each, and the loop stops once
    // both have been seen.
    for (int i = 0; i < 60000000 && !(sawZero && sawOne); ++i) {
        const float f = c.value();
        sawZero |= f == 0.0f;
        sawOne |= f == 1.0f;
    }
    EXPECT_TRUE(sawZero && sawOne);
    EXPECT_EQ(a.range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(a.range(5, 1), 5);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LE(glm::length(b.insideUnitCircle()), 1.0f);
        ASSERT_LE(glm::length(b.insideUnitSphere()), 1.0f);
        ASSERT_NEAR(glm::length(b.onUnitSphere()), 1.0f, 1e-5f);
    }
    RandomGenerator x(42), y(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(x.nextU32(), y.nextU32());
}

}  // namespace
