#pragma once
// File access the game relies on: whole-file reads and crash-safe replacement of a file.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces path with bytes so that a crash at any moment leaves either the old file or the new one:
// writes a temporary file beside it, flushes and syncs it, then renames it over path. The folder must exist.
// On failure the temporary file is removed, the old file is untouched, a warning naming the file and the
// reason is logged, and false is returned (callers need not log again).
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a regular file, or nullopt if it is missing or unreadable.
std::optional<std::string> readFile(const std::filesystem::path& path);

// True for an existing regular file (or a link to one); false for folders.
bool fileExists(const std::filesystem::path& path);

// When the file or folder was last modified, or nullopt if it does not exist.
std::optional<std::chrono::system_clock::time_point> lastWriteTime(const std::filesystem::path& path);

// Creates the folder and any missing parents; true if it exists as a folder afterwards.
bool makeFolder(const std::filesystem::path& path);

}  // namespace engine
