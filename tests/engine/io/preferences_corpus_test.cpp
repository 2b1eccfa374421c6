// Replays the preferences fuzz target's seed corpus: damaged files are set aside, readable ones load.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "temp_folder.h"

namespace engine {
namespace {

TEST(PreferencesCorpus, EverySeedLoadsOrIsSetAside) {
    const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/preferences";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++seeds;
        // A new folder for each seed keeps one seed's .damaged file from being taken for the next
        // one's, and the load works on a copy, so the corpus stays as it is.
        testing_io::TempFolder dir;
        const auto file = dir / "preferences.json";
        std::filesystem::copy_file(entry.path(), file);
        LogCapture log;
        Preferences prefs(file);
        const std::string name = entry.path().filename().string();
        // rfind from position 0 matches at the start of the name only, so good_bad_entries.json
        // does not count as damaged.
        const bool damaged = name.rfind("bad_", 0) == 0;
        EXPECT_EQ(fileExists(dir / "preferences.json.damaged"), damaged) << name;
        // good_bad_entries.json parses as a whole but loses a and b, so it warns without being set
        // aside.
        EXPECT_EQ(log.count(LogLevel::Warning) > 0, damaged || name == "good_bad_entries.json") << name;
        if (name == "good_full.json") {
            EXPECT_EQ(prefs.getInt("LastMatchKills"), 12);
            EXPECT_EQ(prefs.getString("NamePlayer"), "Ñandú");
            EXPECT_FLOAT_EQ(prefs.getFloat("volume"), 0.5f);
        }
        if (name == "good_unknown_section.json") {
            EXPECT_EQ(prefs.getInt("LastMatchKills"), 3);
        }
        if (name == "good_bad_entries.json") {
            EXPECT_EQ(prefs.getInt("c"), 3);
            EXPECT_FALSE(prefs.hasKey("a"));
            EXPECT_FALSE(prefs.hasKey("b"));
        }
    }
    // Without this, an empty corpus folder would pass with nothing checked.
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace engine
