#include "engine/io/file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_io::TempFolder;

void writePlain(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(WriteFileAtomic, CreatesThenReplacesAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const auto file = dir / "save.json";
    ASSERT_TRUE(writeFileAtomic(file, "first"));
    EXPECT_EQ(readFile(file), "first");
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(writeFileAtomic(file, binary));
    EXPECT_EQ(readFile(file), binary);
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

TEST(WriteFileAtomic, MissingFolderFailsWithoutCreatingAnything) {
    TempFolder dir;
    LogCapture log;
    EXPECT_FALSE(writeFileAtomic(dir / "no" / "such" / "file.txt", "x"));
    EXPECT_TRUE(dir.list().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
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
    EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *when), std::chrono::minutes(1));

    // Folders are not files.
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_EQ(readFile(dir.path()), std::nullopt);

    EXPECT_TRUE(makeFolder(dir / "x" / "y" / "z"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x" / "y" / "z"));
    EXPECT_TRUE(makeFolder(dir / "x"));  // already there
    EXPECT_FALSE(makeFolder(file));      // a file is in the way
}

}  // namespace
}  // namespace engine
