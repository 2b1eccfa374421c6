#pragma once
// Where the game keeps its files between runs (preferences, saves, screenshots).
#include <filesystem>

namespace engine {

// The folder in force, created if missing (a failure to create it is logged as a warning). The first time a
// folder is opened, the temporary files that killed saves left in it are removed.
// In order: the folder given to setDataFolder; $HUERTO_DATA_DIR; $XDG_DATA_HOME/huerto (absolute paths
// only, as XDG asks); $HOME/.local/share/huerto; ./huerto-data as a last resort.
std::filesystem::path dataFolder();

// Overrides the environment (--data-dir, tests). An empty path removes the override.
void setDataFolder(const std::filesystem::path& folder);

// Counts setDataFolder calls, so a cache bound to the folder can tell cheaply when to look again.
unsigned dataFolderChanges();

// The folder the environment alone would give, without the override and without creating it.
std::filesystem::path defaultDataFolder();

}  // namespace engine
