/*
 * Tests the layer that reads and writes one profile file as plain text and guards what was there
 * before. The result of read() decides what save() may do: a missing file counts as a new profile,
 * while a file that exists but cannot be read blocks later saves. Bad contents are kept beside the
 * original, either moved at once by moveAside() or copied at the next save after
 * keepCopyBeforeSave(). Injected file faults stand in for real disk errors.
 */
#include "engine/io/profile_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_io.h"
#include "save_faults.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_io::TempFolder;

class ProfileFileTest : public testing::Test {
protected:
    void writeRaw(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    TempFolder dir;
    std::filesystem::path path = dir / "coins.dat";
    // Captures from before the test body starts, so the warning counts cover everything the test
    // does.
    LogCapture log;
};

TEST_F(ProfileFileTest, AnUnreadableFileIsLeftAloneAndNeverSavedOver) {
    writeRaw(R"({"value":7})");
    ProfileFile file(path, "[Wallet]");
    {
        ScopedFileFault fault(FileStep::Read, EACCES);
        EXPECT_EQ(file.read(), std::nullopt);
    }
    EXPECT_TRUE(file.saveRefused());
    EXPECT_EQ(file.lastError(), std::strerror(EACCES));
    // The fault has ended, so this refusal comes from the remembered read error, and lastError()
    // still names that one.
    EXPECT_FALSE(file.save(R"({"value":0})"));
    EXPECT_EQ(file.lastError(), std::strerror(EACCES));
    EXPECT_EQ(readFile(path), R"({"value":7})");
    EXPECT_THAT(dir.list(), ElementsAre("coins.dat"));
    // One warning for the failed read and one for the refused save; both carry the path, the
    // reason and the prefix given to the constructor.
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    for (const auto& e : log.entries()) {
        EXPECT_THAT(e.text, testing::HasSubstr(path.string()));
        EXPECT_THAT(e.text, testing::HasSubstr(std::strerror(EACCES)));
        EXPECT_THAT(e.text, testing::StartsWith("[Wallet]: "));
    }
}

TEST_F(ProfileFileTest, AMissingFileIsANewProfile) {
    ProfileFile file(dir / "sub" / "coins.dat", "[Wallet]");
    EXPECT_EQ(file.read(), std::nullopt);
    EXPECT_FALSE(file.saveRefused());
    // The folder sub does not exist yet, so the save has to create it.
    EXPECT_TRUE(file.save("{}"));
    EXPECT_EQ(readFile(dir / "sub" / "coins.dat"), "{}");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(ProfileFileTest, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
    ProfileFile file(path, "[Wallet]");
    ASSERT_TRUE(file.save("previous"));
    // The helper fails one save step after another, ending with the rename and EXDEV, which is the
    // error lastError() holds afterwards.
    testing_io::expectFailedSavesKeepFile(path, [&] { return file.save("next"); });
    EXPECT_EQ(file.lastError(), std::string("rename: ") + std::strerror(EXDEV));  // the last step failed
    ASSERT_TRUE(file.save("next"));
    // A save that succeeds clears the error of the earlier ones.
    EXPECT_EQ(file.lastError(), "");
}

TEST_F(ProfileFileTest, ACopyIsKeptOnceBeforeTheFirstSaveAndEarlierCopiesStay) {
    writeRaw("older damage");
    // Takes the plain .damaged name, so the copy made later has to find a free one and becomes -2.
    ProfileFile(path, "[Wallet]").moveAside("is damaged");
    EXPECT_EQ(readFile(dir / "coins.dat.damaged"), "older damage");

    writeRaw("partly bad");
    ProfileFile file(path, "[Wallet]");
    ASSERT_EQ(file.read(), "partly bad");
    file.keepCopyBeforeSave("an entry was dropped");
    EXPECT_THAT(dir.list(), ElementsAre("coins.dat", "coins.dat.damaged"));  // nothing until a save
    ASSERT_TRUE(file.save("first"));
    ASSERT_TRUE(file.save("second"));
    EXPECT_EQ(readFile(path), "second");
    // The second save made no further copy, and the copy holds what was on disk before the first.
    EXPECT_EQ(readFile(dir / "coins.dat.damaged"), "older damage");
    EXPECT_EQ(readFile(dir / "coins.dat.damaged-2"), "partly bad");
    EXPECT_THAT(dir.list(), ElementsAre("coins.dat", "coins.dat.damaged", "coins.dat.damaged-2"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "coins.dat.damaged-2"));
}

TEST_F(ProfileFileTest, ADamagedFileBehindALinkIsMovedAsideAndTheLinkKept) {
    std::filesystem::create_directory(dir / "real");
    std::ofstream(dir / "real" / "coins.dat") << "garbage";
    // The target is relative to the folder of the link, so it leads to real/coins.dat.
    std::filesystem::create_symlink("real/coins.dat", path);
    ProfileFile file(path, "[Wallet]");
    ASSERT_EQ(file.read(), "garbage");
    file.moveAside("is not JSON");
    // The file the link points to is moved, within its own folder. The link dangles until the save
    // below writes through it; replacing the link itself would leave real without a coins.dat.
    EXPECT_EQ(readFile(dir / "real" / "coins.dat.damaged"), "garbage");
    ASSERT_TRUE(file.save("{}"));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(dir / "real" / "coins.dat"), "{}");
}

}  // namespace
}  // namespace engine
