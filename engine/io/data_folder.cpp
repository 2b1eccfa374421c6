/*
 * Picks the folder for the game's files, creates it and clears leftovers on first use.
 * dataFolder() works it out afresh on each call from the override or the environment, while
 * function-local statics hold the override, the last folder swept and the change counter for the
 * whole process.
 */
#include "engine/io/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/file_io.h"

namespace engine {
namespace {

std::filesystem::path& overrideFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The folder whose stale temporaries were last removed: once per folder is enough, since only a killed
// save leaves one.
std::filesystem::path& sweptFolder() {
    static std::filesystem::path folder;
    return folder;
}

unsigned& changes() {
    static unsigned n = 0;
    return n;
}

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v ? v : nullptr;
}

}  // namespace

std::filesystem::path defaultDataFolder() {
    if (const char* dir = nonEmptyEnv("HUERTO_DATA_DIR")) return dir;
    // A relative value is passed over and HOME is tried next.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "huerto";
    if (const char* home = nonEmptyEnv("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "huerto";
    return std::filesystem::path("huerto-data");
}

std::filesystem::path dataFolder() {
    std::filesystem::path folder = overrideFolder().empty() ? defaultDataFolder() : overrideFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) Log::warning("cannot create data folder " + folder.string() + ": " + ec.message());
    }
    // Remembers one folder, so going from A to B and back to A sweeps A again.
    if (folder != sweptFolder()) {
        sweptFolder() = folder;
        if (int n = removeStaleTemporaries(folder))
            Log::info("removed " + std::to_string(n) + " unfinished temporary file(s) from " +
                      folder.string());
    }
    return folder;
}

void setDataFolder(const std::filesystem::path& folder) {
    overrideFolder() = folder;
    // Counts the call even when the folder is the same as before.
    ++changes();
}

unsigned dataFolderChanges() { return changes(); }

}  // namespace engine
