/*
 * Reads a file and later replaces it, without losing contents the loader could not use. read()
 * comes first and remembers the bytes or the failure; the loader may then call moveAside() or
 * keepCopyBeforeSave(), and save() acts on what they recorded. Once unreadableError_ is set
 * nothing here clears it, so that object refuses every later save.
 */
#include "engine/io/profile_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/file_io.h"

namespace engine {
namespace {

// Far above any profile the game writes; a file past it is not the player's data, but it is not ours to
// delete either, so it is treated as unreadable.
constexpr std::size_t kMaxProfileBytes = 64u << 20;
// Bounds the search for a free name; when all are taken, keepAside() reports EEXIST.
constexpr int kMaxAsideCopies = 1000;

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path, std::string owner)
    : path_(std::move(path)), owner_(std::move(owner)) {}

std::optional<std::string> ProfileFile::read() {
    FileRead r = readWholeFile(path_, kMaxProfileBytes);
    lastError_ = r.error;
    if (r.status == FileRead::Status::Missing) return std::nullopt;
    if (r.status == FileRead::Status::Failed) {
        unreadableError_ = r.error;
        Log::warning(owner_ + ": cannot read " + path_.string() + ": " + r.error +
                     "; using defaults and leaving the file alone");
        return std::nullopt;
    }
    // Kept for keepAside(), which writes these bytes where a hard link cannot be made.
    asRead_ = r.bytes;
    return std::move(r.bytes);
}

std::optional<std::filesystem::path> ProfileFile::keepAside(std::string_view reason) {
    // moveAside() unlinks this same resolved path, so the link and the removal act on one file.
    const std::filesystem::path target = resolveLinks(path_);
    int err = 0;
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        std::filesystem::path aside = target;
        // For "wallet.json" the names tried are "wallet.json.damaged", then
        // "wallet.json.damaged-2", up to "-1000".
        aside += std::string(kAsideSuffix) + (n > 1 ? "-" + std::to_string(n) : "");
        // A hard link keeps the file as it is without copying, and never replaces an earlier copy.
        if (::link(target.c_str(), aside.c_str()) == 0) return aside;
        if (errno == EEXIST) continue;
        // Some filesystems have no hard links: copy what was read instead.
        err = writeNewFile(aside, asRead_);
        if (err == 0) return aside;
        // Only a taken name is worth another try; other errors end the search.
        if (err != EEXIST) break;
    }
    // err is still 0 when link() found every name taken, hence the fallback to EEXIST.
    lastError_ = std::string("keep a copy: ") + std::strerror(err ? err : EEXIST);
    Log::warning(owner_ + ": " + path_.string() + " " + std::string(reason) + " and no copy can be kept (" +
                 lastError_ + ")");
    return std::nullopt;
}

void ProfileFile::moveAside(std::string_view reason) {
    // The second name must exist before the first is unlinked, or the contents would be lost.
    std::optional<std::filesystem::path> aside = keepAside(reason);
    if (!aside) {
        // This makes save() refuse, since the file in place is the only copy.
        unreadableError_ = "it could not be moved aside";
        Log::warning(owner_ + ": leaving " + path_.string() + " in place and using defaults");
        return;
    }
    ::unlink(resolveLinks(path_).c_str());
    Log::warning(owner_ + ": " + path_.string() + " " + std::string(reason) + "; moved it to " +
                 aside->string() + " and using defaults");
}

void ProfileFile::keepCopyBeforeSave(std::string_view reason) {
    // The first reason stands; later calls before the save add nothing.
    if (pendingCopyReason_.empty()) pendingCopyReason_ = reason;
}

bool ProfileFile::save(std::string_view bytes) {
    if (saveRefused()) {
        lastError_ = unreadableError_;
        Log::warning(owner_ + ": not saving over " + path_.string() + ": " + unreadableError_);
        return false;
    }
    if (path_.has_parent_path() && !makeFolder(path_.parent_path())) {
        lastError_ = "cannot create its folder";
        Log::warning(owner_ + ": cannot create the folder of " + path_.string());
        return false;
    }
    if (!pendingCopyReason_.empty() && fileExists(path_)) {
        std::optional<std::filesystem::path> aside = keepAside(pendingCopyReason_);
        // The reason stays set here, so a retried save attempts the copy again before it replaces
        // anything.
        if (!aside) return false;
        Log::warning(owner_ + ": kept a copy of " + path_.string() + " as " + aside->string() +
                     " before replacing it (" + pendingCopyReason_ + ")");
    }
    // Cleared before the write, so that a retry after a failed write does not make a second copy.
    pendingCopyReason_.clear();
    if (!writeFileAtomic(path_, bytes, &lastError_)) return false;
    lastError_.clear();
    asRead_.clear();
    return true;
}

}  // namespace engine
