/*
 * Tests a key-value store that keeps its values in memory, reads preferences.json when it is
 * constructed and writes it in save(). Many tests change one instance and then build a second on
 * the same path, because the second shows what really reached the disk. Others load files that are
 * damaged, partly bad or unreadable, which are respectively moved aside, copied before the first
 * save, or left alone with saving refused. The last test covers the shared instance, which is
 * process-wide and tied to the current data folder.
 */
#include "engine/io/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_io.h"
#include "engine/io/json_util.h"
#include "save_faults.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_io::TempFolder;

class PreferencesTest : public testing::Test {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a Preferences reads it.
    void writeRaw(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    TempFolder dir;
    // Must stay below dir: members are initialised in declaration order and this path is built
    // from it.
    std::filesystem::path file = dir / "preferences.json";
};

TEST_F(PreferencesTest, ChangesArePendingUntilSaved) {
    Preferences a(file);
    a.setInt("level", 3);
    a.setFloat("volume", 0.1f);
    a.setString("name", "Rosa");
    EXPECT_EQ(a.getInt("level"), 3);
    EXPECT_FALSE(fileExists(file));
    EXPECT_FALSE(Preferences(file).hasKey("level"));

    ASSERT_TRUE(a.save());
    a.setInt("level", 4);  // after the save: pending again
    a.setInt("unsaved", 1);

    Preferences b(file);
    EXPECT_EQ(b.getInt("level"), 3);
    // 0.1 has no exact binary form, so the text in the file must carry enough digits to read back
    // to the same float; hence EXPECT_EQ and no tolerance.
    EXPECT_EQ(b.getFloat("volume"), 0.1f);  // exactly the float that was set
    EXPECT_EQ(b.getString("name"), "Rosa");
    EXPECT_FALSE(b.hasKey("unsaved"));
}

TEST_F(PreferencesTest, DeletesArePendingToo) {
    Preferences a(file);
    a.setInt("keep", 1);
    a.setInt("drop", 2);
    ASSERT_TRUE(a.save());

    a.deleteKey("drop");
    EXPECT_FALSE(a.hasKey("drop"));
    // The new instance reads the file, where the key still stands until the next save.
    EXPECT_TRUE(Preferences(file).hasKey("drop"));
    ASSERT_TRUE(a.save());
    EXPECT_FALSE(Preferences(file).hasKey("drop"));
    EXPECT_TRUE(Preferences(file).hasKey("keep"));

    a.deleteAll();
    EXPECT_FALSE(a.hasKey("keep"));
    ASSERT_TRUE(a.save());
    EXPECT_FALSE(Preferences(file).hasKey("keep"));
}

TEST_F(PreferencesTest, AKeyHoldsOneTypeAndOtherReadsGiveTheDefault) {
    Preferences p(file);
    p.setFloat("f", 2.0f);
    p.setInt("i", 7);
    p.setString("s", "12");
    // The stored value is 2.0, which would fit an int, yet no conversion is made: a read of
    // another type gives the caller's default.
    EXPECT_EQ(p.getInt("f", -1), -1);
    EXPECT_EQ(p.getString("f", "d"), "d");
    EXPECT_EQ(p.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(p.getInt("s", -1), -1);
    EXPECT_EQ(p.getInt("missing", 42), 42);

    p.setInt("f", 5);  // replaces the float
    EXPECT_EQ(p.getInt("f"), 5);
    EXPECT_EQ(p.getFloat("f", -1.0f), -1.0f);

    ASSERT_TRUE(p.save());
    Preferences q(file);  // types survive the file: 2.0 stays a float, 7 an int
    EXPECT_EQ(q.getInt("f"), 5);
    EXPECT_EQ(q.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(q.getInt("i"), 7);
    EXPECT_EQ(q.getString("s"), "12");
}

TEST_F(PreferencesTest, NonFiniteFloatIsRefused) {
    Preferences p(file);
    p.setFloat("v", 1.0f);
    LogCapture log;
    // The refused NaN leaves the earlier 1.0 in place and the refused infinity creates no key. One
    // warning each makes the 2 counted below.
    p.setFloat("v", std::nanf(""));
    p.setFloat("w", INFINITY);
    EXPECT_EQ(p.getFloat("v"), 1.0f);
    EXPECT_FALSE(p.hasKey("w"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndNeverOverwritten) {
    // Four ways to be damaged: JSON cut off in the middle, a root that is an array, a section that
    // is a number, and bytes that are not JSON at all.
    const char* damaged[] = {"{\"int\": {\"a\": 1", "[1, 2]", "{\"int\": 5}", "\xff\xfe garbage"};
    int n = 0;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        writeRaw(text);
        LogCapture log;
        Preferences p(file);
        EXPECT_FALSE(p.hasKey("a"));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "preferences.json"));
        EXPECT_FALSE(fileExists(file));

        // The folder is shared by all four rounds and earlier copies stay, so n gives the expected
        // suffix: none for the first, then -2, -3 and -4.
        std::string aside =
            ++n == 1 ? "preferences.json.damaged" : "preferences.json.damaged-" + std::to_string(n);
        EXPECT_EQ(readFile(dir / aside), text);

        p.setInt("a", 9);
        ASSERT_TRUE(p.save());
        EXPECT_EQ(Preferences(file).getInt("a"), 9);
        // The save wrote a new preferences.json, and the damaged text set aside must still be
        // there unchanged.
        EXPECT_EQ(readFile(dir / aside), text);
    }
}

TEST_F(PreferencesTest, ABadEntryIsDroppedAlone) {
    writeRaw(
        R"({"int": {"ok": 5, "big": 1e20, "text": "5"}, "float": {"f": 1, "g": true}, "string": {"s": 3}})");
    LogCapture log;
    Preferences p(file);
    // 1e20 is beyond int, "5" is a string, true is not a number and 3 is not a string, so those
    // four go. The whole number 1 is accepted as a float.
    EXPECT_EQ(p.getInt("ok"), 5);
    EXPECT_EQ(p.getFloat("f"), 1.0f);
    for (const char* bad : {"big", "text", "g", "s"}) {
        EXPECT_FALSE(p.hasKey(bad)) << bad;
        EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("'") + bad + "'")) << bad;
    }
    EXPECT_TRUE(fileExists(file));
}

TEST_F(PreferencesTest, UnknownSectionsRoundTripAndABadEntryIsWarnedWithACopyKept) {
    const std::string original =
        R"({"bool": {"tutorial": true}, "version": 3, "int": {"ok": 5, "big": 1e20}, "string": {"s": "x"}})";
    writeRaw(original);
    LogCapture log;
    Preferences p(file);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'big'"));
    EXPECT_EQ(p.getInt("ok"), 5);
    EXPECT_FALSE(fileExists(dir / "preferences.json.damaged"));  // nothing is lost until a save

    p.setInt("ok", 6);
    ASSERT_TRUE(p.save());
    // The copy holds the bytes as they were before the save, including the big entry that the new
    // file no longer has.
    EXPECT_EQ(readFile(dir / "preferences.json.damaged"), original);
    const auto saved = parseJson(*readFile(file));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["bool"], nlohmann::json::parse(R"({"tutorial": true})"));
    EXPECT_EQ((*saved)["version"], 3);
    EXPECT_EQ((*saved)["int"], nlohmann::json::parse(R"({"ok": 6})"));

    p.setInt("ok", 7);  // the copy is kept once, not at every save
    ASSERT_TRUE(p.save());
    // A second save by the same instance adds no preferences.json.damaged-2.
    EXPECT_THAT(dir.list(), ElementsAre("preferences.json", "preferences.json.damaged"));
    Preferences again(file);
    EXPECT_EQ(again.getInt("ok"), 7);
    again.setString("s", "y");
    ASSERT_TRUE(again.save());
    EXPECT_EQ((*parseJson(*readFile(file)))["bool"]["tutorial"], true);
}

TEST_F(PreferencesTest, AnUnreadableFileIsNotMovedAndNotSavedOver) {
    writeRaw(R"({"int": {"a": 1}})");
    LogCapture log;
    // Optional, so that the object can be built while the read fault is active and still be used
    // after the fault has ended.
    std::optional<Preferences> p;
    {
        ScopedFileFault fault(FileStep::Read, EIO);
        p.emplace(file);
    }
    EXPECT_FALSE(p->hasKey("a"));  // defaults
    p->setInt("a", 2);
    // The file could be read again by now, but this instance never saw its contents. Saving would
    // replace a = 1 with values that started from defaults.
    EXPECT_FALSE(p->save());
    EXPECT_EQ(readFile(file), R"({"int": {"a": 1}})");
    EXPECT_THAT(dir.list(), ElementsAre("preferences.json"));
    EXPECT_EQ(log.count(std::strerror(EIO)), 2);  // at load and at the refused save, naming the error
    EXPECT_EQ(log.count(file.string()), 2);
}

TEST_F(PreferencesTest, AFailedSaveKeepsThePreviousFileAndTheChangesPending) {
    Preferences p(file);
    p.setInt("a", 1);
    ASSERT_TRUE(p.save());
    p.setInt("a", 2);
    LogCapture log;
    // The file holds a = 1 and the pending value is 2, so a save that went through by mistake
    // would change the bytes. The change must outlast every failed attempt for the save below to
    // write it.
    testing_io::expectFailedSavesKeepFile(file, [&] { return p.save(); });
    ASSERT_TRUE(p.save());
    EXPECT_EQ(Preferences(file).getInt("a"), 2);
}

TEST_F(PreferencesTest, AFolderInTheWayIsNotMovedOrOverwritten) {
    std::filesystem::create_directory(file);
    LogCapture log;
    Preferences p(file);
    p.setInt("a", 1);
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // Loading and the refused save together must give at least two warnings.
    EXPECT_GE(log.count(LogLevel::Warning), 2);
}

TEST_F(PreferencesTest, SharedFollowsTheDataFolder) {
    setDataFolder(dir / "one");
    // An instance may be left from an earlier test, so it is dropped before the first use here.
    Preferences::resetShared();
    Preferences::shared().setInt("volume", 8);
    EXPECT_EQ(Preferences::shared().getInt("volume"), 8);
    ASSERT_TRUE(Preferences::shared().save());
    EXPECT_TRUE(fileExists(dir / "one" / "preferences.json"));

    Preferences::shared().setInt("volume", 2);  // dropped unsaved by the reset
    Preferences::resetShared();
    EXPECT_EQ(Preferences::shared().getInt("volume"), 8);

    setDataFolder(dir / "two");
    // A changed folder makes shared() work on that folder's file, and two has none yet.
    EXPECT_FALSE(Preferences::shared().hasKey("volume"));
    EXPECT_EQ(Preferences::shared().path(), dir / "two" / "preferences.json");
    Preferences::shared().setInt("x", 1);
    setDataFolder(dir / "two");  // the same folder again: same instance, nothing lost
    EXPECT_TRUE(Preferences::shared().hasKey("x"));

    // saveShared saves what is loaded and loads nothing to do it.
    ASSERT_TRUE(Preferences::saveShared());
    EXPECT_TRUE(Preferences(dir / "two" / "preferences.json").hasKey("x"));
    Preferences::resetShared();
    setDataFolder(dir / "three");
    // After the reset no instance is loaded, so there is nothing to save: the call succeeds and
    // creates no file in three.
    EXPECT_TRUE(Preferences::saveShared());
    EXPECT_FALSE(fileExists(dir / "three" / "preferences.json"));

    // The instance and the data folder outlive this test, while dir is deleted at its end, so both
    // are reset for the tests that follow.
    Preferences::resetShared();
    setDataFolder({});
}

}  // namespace
}  // namespace engine
