/*
 * Checks that a preference set while a scene runs stays in memory until the next scene loads, and
 * that the load then writes it to preferences.json.
 */
#include "engine/io/preferences_autosave.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/preferences.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

class PreferencesAutosaveTest : public testing_support::EngineTest {
protected:
    Preferences onDisk() { return Preferences(dataDir() / "preferences.json"); }
};

TEST_F(PreferencesAutosaveTest, PendingChangesAreSavedWhenASceneLoads) {
    eng().registerScene("First", [] {});
    eng().registerScene("Second", [] { Preferences::shared().setInt("setByTheBuilder", 1); });
    eng().service<PreferencesAutosave>();
    eng().loadSceneNow("First");
    Preferences::shared().setString("NamePlayer", "Rosa");
    stepFrames(2);
    EXPECT_FALSE(onDisk().hasKey("NamePlayer"));  // still pending inside a scene

    eng().loadScene("Second");
    // One frame carries out the queued load. The builder's own value is on disk as well, so the
    // save has to come after the builder has run.
    stepFrames(1);
    EXPECT_EQ(onDisk().getString("NamePlayer"), "Rosa");
    EXPECT_EQ(onDisk().getInt("setByTheBuilder"), 1);
}

}  // namespace
}  // namespace engine
