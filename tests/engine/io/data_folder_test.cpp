/*
 * Checks how the data folder is chosen, created and tidied. An explicit setDataFolder wins over
 * the environment, and an empty path drops that override. The setting and the environment are
 * shared by the whole process, so each test restores what it changes.
 */
#include "engine/io/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "temp_folder.h"

namespace engine {
namespace {

using testing_io::TempFolder;

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied before it is overwritten. The name is kept as a bare pointer, so it
    // must outlive the object, as a literal does.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was set but empty is restored as empty; only one that was absent is unset.
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, EnvironmentOrder) {
    struct Case {
        const char* huerto;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty variable counts as unset and a relative XDG path is skipped. With nothing usable
    // left, the result is a relative folder.
    const Case cases[] = {
        {"/srv/h", "/xdg", "/home/p", "/srv/h"},
        {nullptr, "/xdg", "/home/p", "/xdg/huerto"},
        {"", "/xdg", "/home/p", "/xdg/huerto"},
        {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/huerto"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/huerto"},
        {nullptr, "", "", "huerto-data"},
    };
    for (const Case& c : cases) {
        EnvVar a("HUERTO_DATA_DIR", c.huerto), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(defaultDataFolder(), std::filesystem::path(c.expected)) << c.expected;
    }
}

TEST(DataFolder, OverrideWinsAndIsCreatedOnUse) {
    TempFolder dir;
    EnvVar env("HUERTO_DATA_DIR", (dir / "from-env").c_str());
    setDataFolder(dir / "explicit" / "deep");
    EXPECT_EQ(dataFolder(), dir / "explicit" / "deep");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "explicit" / "deep"));

    setDataFolder({});
    EXPECT_EQ(dataFolder(), dir / "from-env");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "from-env"));
}

TEST(DataFolder, OpeningItRemovesTheTemporariesOfKilledSaves) {
    TempFolder dir;
    // The name carries this process's own id: its leftovers are removed on opening too.
    const auto stale = dir / ("preferences.json.tmp-" + std::to_string(::getpid()) + "-00000000beef");
    std::ofstream(stale) << "half a save";
    std::ofstream(dir / "preferences.json") << "{}";
    setDataFolder(dir.path());
    EXPECT_EQ(dataFolder(), dir.path());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(dir / "preferences.json"));
    setDataFolder({});
}

}  // namespace
}  // namespace engine
