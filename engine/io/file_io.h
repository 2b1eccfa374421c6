#pragma once
// File access the game relies on: bounded whole-file reads and crash-safe replacement of a file.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces path with bytes so that a crash at any moment leaves either the old file or the new one:
// writes a temporary file beside it, flushes and syncs it, then renames it over path. A symlink is written
// through (its target is replaced, the link stays), and an existing file keeps its mode and owner. The
// temporary file has a random name, so a stale one left by a killed run cannot block the save. The folder
// must exist. On failure the temporary file is removed, the old file is untouched, a warning naming the
// file and the reason is logged, and false is returned (callers need not log again). The reason
// ("rename: No space left on device") also goes to a caller that asks, for a log line of its own.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* reason = nullptr);

struct FileRead {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;  // Ok only
    std::string error;  // Failed only: why, e.g. "Permission denied" or "not a regular file"
};

// Creates path, which must not exist yet, with bytes, synced: 0, or the errno of the failure (EEXIST when
// it exists). A failure removes what was created.
int writeNewFile(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a regular file of at most maxBytes. Never blocks on a FIFO or a device: anything
// but a regular file (or a link to one) fails without being read.
FileRead readWholeFile(const std::filesystem::path& path,
                       std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// The whole content of a regular file, or nullopt if it is missing or unreadable.
std::optional<std::string> readFile(const std::filesystem::path& path);

// True for an existing regular file (or a link to one); false for folders.
bool fileExists(const std::filesystem::path& path);

// When the file or folder was last modified, or nullopt if it does not exist.
std::optional<std::chrono::system_clock::time_point> lastWriteTime(const std::filesystem::path& path);

// Creates the folder and any missing parents; true if it exists as a folder afterwards.
bool makeFolder(const std::filesystem::path& path);

// Where a write to path lands: the final target of a chain of symlinks, or path itself.
std::filesystem::path resolveLinks(const std::filesystem::path& path);

// Removes, directly in folder, the temporary files of saves that a killed run of the game left behind:
// those of this process and of processes that no longer exist (another live instance's save in flight is
// left alone). Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace engine
