/*
 * Checks file saving, reading and cleanup against a real temporary folder. A save goes through a
 * temporary file beside the target and a rename, so the tests look at the folder listing as well
 * as the contents: a save that fails must leave the old file and no leftovers. Failures come from
 * real obstacles, such as a folder in the way, or from injected faults at chosen steps. LogCapture
 * objects collect the warnings a failed save must give.
 */
#include "engine/io/file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "save_faults.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_io::TempFolder;

// Writes without the code under test, so that a fault there cannot hide in the setup. Binary mode
// keeps the bytes as given.
void writePlain(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(WriteFileAtomic, CreatesThenReplacesAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const auto file = dir / "save.json";
    ASSERT_TRUE(writeFileAtomic(file, "first"));
    EXPECT_EQ(readFile(file), "first");
    // The explicit length of 5 keeps what follows the zero byte; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(writeFileAtomic(file, binary));
    EXPECT_EQ(readFile(file), binary);
    // Saving nothing is a valid save: the file becomes empty, it is not removed or left alone.
    ASSERT_TRUE(writeFileAtomic(file, ""));
    EXPECT_EQ(readFile(file), "");
    EXPECT_THAT(dir.list(), ElementsAre("save.json"));
}

TEST(WriteFileAtomic, FailedRenameKeepsWhatWasThereAndCleansUp) {
    TempFolder dir;
    // A non-empty folder where the file should go: the rename over it must fail.
    const auto target = dir / "slot";
    std::filesystem::create_directory(target);
    writePlain(target / "inside.txt", "old content");

    LogCapture log;
    EXPECT_FALSE(writeFileAtomic(target, "new content"));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(readFile(target / "inside.txt"), "old content");
    EXPECT_THAT(dir.list(), ElementsAre("slot"));  // temporary file removed
    EXPECT_TRUE(log.contains(LogLevel::Warning, "rename"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, target.string()));
}

// The save does not create parent folders. It gives exactly one warning, so one failure is not
// reported twice.
TEST(WriteFileAtomic, MissingFolderFailsWithoutCreatingAnything) {
    TempFolder dir;
    LogCapture log;
    EXPECT_FALSE(writeFileAtomic(dir / "no" / "such" / "file.txt", "x"));
    EXPECT_TRUE(dir.list().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST(WriteFileAtomic, AFailureAtAnyStepKeepsThePreviousFile) {
    TempFolder dir;
    const auto file = dir / "save.json";
    ASSERT_TRUE(writeFileAtomic(file, "previous"));
    LogCapture log;
    // The helper repeats the save with faults and checks the file after each. The new text differs
    // from the old in content and length, so a partial overwrite would show.
    testing_io::expectFailedSavesKeepFile(file, [&] { return writeFileAtomic(file, "next, and longer"); });
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No space left on device"));  // the short write's reason
}

TEST(WriteFileAtomic, AStaleTemporaryWithTheSameNameDoesNotStopTheSave) {
    TempFolder dir;
    const auto file = dir / "save.json";
    const std::string stale = "save.json.tmp-" + std::to_string(::getpid()) + "-00000000dead";
    writePlain(dir / stale, "left by a killed run");
    // Forces the next temporary name to be the one already taken. The save has to get past the
    // clash by using another name.
    FileFaults::forceNextTempSuffix("00000000dead");
    ASSERT_TRUE(writeFileAtomic(file, "saved"));
    EXPECT_EQ(readFile(file), "saved");
    EXPECT_EQ(readFile(dir / stale), "left by a killed run");  // not ours to take over mid-save
}

// Replacing a file by rename would normally give it a new mode and turn a link into a plain file.
// The save must therefore follow the links to the real file and carry its mode over.
TEST(WriteFileAtomic, KeepsTheModeAndWritesThroughLinks) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    const auto target = dir / "real" / "prefs.json";
    writePlain(target, "old");
    ::chmod(target.c_str(), 0600);
    // Relative link targets are resolved from the folder that holds the link, not from the working
    // directory.
    std::filesystem::create_symlink("real/prefs.json", dir / "link.json");
    std::filesystem::create_symlink("link.json", dir / "link-to-link.json");

    ASSERT_TRUE(writeFileAtomic(dir / "link-to-link.json", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-link.json"));
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits, so 0600 can be compared
    // directly.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_THAT(dir.list(), ElementsAre("link-to-link.json", "link.json", "real"));

    // A link whose target does not exist yet: the save creates the target.
    std::filesystem::create_symlink("real/later.json", dir / "dangling.json");
    ASSERT_TRUE(writeFileAtomic(dir / "dangling.json", "created"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.json"));
    EXPECT_EQ(readFile(dir / "real" / "later.json"), "created");

    std::filesystem::create_symlink("loop-b", dir / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "loop-b");
    LogCapture log;
    // Two links that point at each other have no final target. The save fails and leaves the link
    // in place instead of replacing it with a file.
    EXPECT_FALSE(writeFileAtomic(dir / "loop-a", "x"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop-a"));
}

// A temporary is removed when the process id in its name is this process or one that no longer
// runs. Another live process may still be in the middle of its save, so its file stays.
TEST(RemoveStaleTemporaries, RemovesOnlyOursOfDeadRunsAndOfThisProcess) {
    TempFolder dir;
    const std::string mine = "preferences.json.tmp-" + std::to_string(::getpid()) + "-0123456789ab";
    // INT_MAX is above the ids the system hands out, so it stands for a process that is gone.
    const std::string dead = "coins.dat.tmp-" + std::to_string(INT_MAX) + "-0123456789ab";
    // The parent process is running during the test, which makes its id a dependable live one.
    const std::string live = "coins.dat.tmp-" + std::to_string(::getppid()) + "-0123456789ab";
    // Names that only resemble temporaries: one has no temporary suffix, one ends in something
    // other than 12 hex digits, and one has a "g" among its 12 characters.
    const char* others[] = {"preferences.json", "notes.tmp-1-short", "x.tmp-99-0123456789ag"};
    for (const std::string& n : {mine, dead, live}) writePlain(dir / n, "partial");
    for (const char* n : others) writePlain(dir / n, "keep");
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 2);
    // The order matters to ElementsAre, so the listing is expected sorted by name.
    EXPECT_THAT(dir.list(),
                ElementsAre(live, "notes.tmp-1-short", "preferences.json", "x.tmp-99-0123456789ag"));
}

TEST(ReadWholeFile, RefusesWhatIsNotABoundedRegularFile) {
    TempFolder dir;
    writePlain(dir / "small.txt", "12345");
    // A fifo with no writer makes a plain open for reading wait forever, so a mistake here would
    // hang the test, not just fail it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::size_t limit;
        FileRead::Status status;
        const char* error;
    };
    // The limit is inclusive: 5 bytes pass with a limit of 5 and fail with 4. Missing is kept for
    // a path where nothing exists; a path that runs through a regular file counts as Failed, with
    // the system's reason.
    const Case cases[] = {
        {dir / "small.txt", 5, FileRead::Status::Ok, ""},
        {dir / "small.txt", 4, FileRead::Status::Failed, "larger than 4 bytes"},
        {dir / "missing.txt", 100, FileRead::Status::Missing, ""},
        {dir / "fifo", 100, FileRead::Status::Failed, "not a regular file"},  // would block if opened plainly
        {"/dev/zero", 100, FileRead::Status::Failed, "not a regular file"},
        {dir.path(), 100, FileRead::Status::Failed, "is a folder"},
        {dir / "small.txt" / "below", 100, FileRead::Status::Failed, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        FileRead r = readWholeFile(c.path, c.limit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        // A read that does not succeed returns no bytes, not even those that would have fitted the
        // limit.
        EXPECT_EQ(r.bytes, c.status == FileRead::Status::Ok ? "12345" : "");
    }
    ScopedFileFault unreadable(FileStep::Read, EIO);
    FileRead r = readWholeFile(dir / "small.txt");
    EXPECT_EQ(r.status, FileRead::Status::Failed);
    EXPECT_EQ(r.error, std::strerror(EIO));
    // With the read fault in scope, an absent file is still Missing, because there is nothing to
    // open and the read is never reached.
    EXPECT_EQ(readWholeFile(dir / "missing.txt").status, FileRead::Status::Missing);
}

TEST(FileQueries, ExistsReadTimeAndFolders) {
    TempFolder dir;
    const auto file = dir / "a.txt";
    EXPECT_FALSE(fileExists(file));
    EXPECT_EQ(readFile(file), std::nullopt);
    EXPECT_EQ(lastWriteTime(file), std::nullopt);

    writePlain(file, "hello");
    EXPECT_TRUE(fileExists(file));
    auto when = lastWriteTime(file);
    ASSERT_TRUE(when.has_value());
    // The difference is taken as an absolute value, since a file system's timestamp can fall
    // slightly to either side of the clock.
    EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *when), std::chrono::minutes(1));

    // Folders are not files.
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_EQ(readFile(dir.path()), std::nullopt);

    EXPECT_TRUE(makeFolder(dir / "x" / "y" / "z"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x" / "y" / "z"));
    // makeFolder reports whether the folder is there afterwards, so calling it again is not an
    // error.
    EXPECT_TRUE(makeFolder(dir / "x"));  // already there
    EXPECT_FALSE(makeFolder(file));      // a file is in the way
}

}  // namespace
}  // namespace engine
