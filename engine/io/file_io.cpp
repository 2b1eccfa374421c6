/*
 * Reads, replaces and creates files through POSIX descriptors, asking FileFaults before several
 * steps so that a test can make one fail. A replacing save resolves links, creates a temporary
 * file next to the final target, fills and syncs it, then renames it over the target; the old
 * content must stay in place until the new content is synced. The low-level helpers hand failures
 * back as errno values, which writeFileAtomic turns into a logged reason and false. Temporary
 * names carry the process id, and the sweep for leftovers parses that same format, so the two must
 * change together.
 */
#include "engine/io/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"

namespace engine {
namespace {

constexpr std::string_view kTempMark = ".tmp-";
// tempOwner ignores a name whose last part has any other length, so this count is part of the name
// format.
constexpr std::size_t kTempRandomDigits = 12;
// Enough tries that only a folder full of our own names can exhaust them.
constexpr int kTempAttempts = 64;

// err is passed in rather than read from errno here, because a close or unlink on the way may have
// changed errno.
bool fail(const std::filesystem::path& path, const char* what, int err, std::string* reason) {
    const std::string why = std::string(what) + ": " + std::strerror(err);
    Log::warning("cannot write " + path.string() + ": " + why);
    if (reason) *reason = why;
    return false;
}

// "<name>.tmp-<pid>-<12 hex digits>": the pid tells a sweep whose it is, the random part keeps it from
// meeting a stale file of a run that had the same pid (always 1 in a container).
std::filesystem::path tempNameFor(const std::filesystem::path& target) {
    static std::mt19937_64 rng{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                               std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string suffix = FileFaults::takeForcedTempSuffix();
    if (suffix.empty()) {
        char hex[kTempRandomDigits + 1];
        // Four bits a digit: the mask keeps the low 48 bits, which the format pads to exactly 12
        // digits; the extra array element holds the terminating zero.
        std::snprintf(hex, sizeof hex, "%012llx",
                      static_cast<unsigned long long>(rng() & ((1ull << (4 * kTempRandomDigits)) - 1)));
        suffix = hex;
    }
    std::filesystem::path tmp = target;
    // Appending to the full path keeps the temporary file in the target's folder, as rename cannot
    // cross filesystems.
    tmp += std::string(kTempMark) + std::to_string(::getpid()) + "-" + suffix;
    return tmp;
}

// The pid of a temporary file name we make, or 0 for any other name.
pid_t tempOwner(std::string_view name) {
    // In "save.json.tmp-1234-0123456789ab" the last mark is at 9 and the rest has 17 characters
    // with its dash at 4, leaving 17 - 4 - 1 = 12 digits, so the owner is 1234. Searching from the
    // end copes with a target whose own name contains the mark.
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + kTempMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || rest.size() - dash - 1 != kTempRandomDigits) return 0;
    for (char c : rest.substr(dash + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // The number must fill the whole part before the dash and be positive: kill() takes zero and
    // negative values for process groups.
    if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
    return pid;
}

// 0 or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
    if (int e = FileFaults::check(FileStep::Write)) return e;
    // Writes half of the bytes, say 5 of 10, so that the caller has a truncated file to clean up.
    if (int e = FileFaults::check(FileStep::ShortWrite)) {
        if (::write(fd, bytes.data(), bytes.size() / 2) < 0) return errno;
        return e;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than asked, so p and left move on by what it took.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

int syncFile(int fd) {
    if (int e = FileFaults::check(FileStep::Sync)) return e;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (int e = FileFaults::check(FileStep::Rename)) return e;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The replaced file's mode, and its owner where we may set it (a root-run game editing a user's file).
int copyModeAndOwner(int fd, const struct stat& old) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file becomes ours, with the same mode.
        }
    return 0;
}

// Makes the rename itself durable; failing here does not undo a completed replace, so it is not an error.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

FileRead readFailed(std::string error) {
    FileRead r;
    r.status = FileRead::Status::Failed;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::filesystem::path resolveLinks(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    // The hop limit ends a cycle of links. Running out of hops, or failing to read a link, returns
    // a path that was still a link, which writeFileAtomic checks for.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
        std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        // A relative link target counts from the link's own folder: saves/a pointing to b becomes
        // saves/b.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* reason) {
    if (path.empty() || !path.has_filename()) return fail(path, "not a file path", EINVAL, reason);
    const std::filesystem::path target = resolveLinks(path);
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)))
        return fail(path, "follow link", ELOOP, reason);
    struct stat old {};
    // For a new file this is false, and the mode given at creation, less the umask, stands.
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::filesystem::path tmp;
    int fd = -1;
    int err = EEXIST;
    // O_EXCL refuses a name already taken, and just that error, EEXIST, is worth another name; err
    // starts with it to let the first round in.
    for (int attempt = 0; attempt < kTempAttempts && fd < 0 && err == EEXIST; ++attempt) {
        tmp = tempNameFor(target);
        err = FileFaults::check(FileStep::Open);
        if (err) break;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        err = fd < 0 ? errno : 0;
    }
    if (fd < 0) return fail(path, "create temporary file", err, reason);

    const char* step = nullptr;
    // The chain stops at the first failure and step names it. With nothing to replace, the mode is
    // skipped.
    if (replacing && (err = copyModeAndOwner(fd, old)) != 0)
        step = "set mode";
    else if ((err = writeAll(fd, bytes)) != 0)
        step = "write";
    else if ((err = syncFile(fd)) != 0)
        step = "sync";
    // Closed whatever happened above, but an earlier failure keeps its own step and errno. Close
    // can report a delayed write error, so it comes before the rename.
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && (err = renameOver(tmp, target)) != 0) step = "rename";
    if (step) {
        ::unlink(tmp.c_str());
        return fail(path, step, err, reason);
    }
    syncFolder(target.parent_path());
    return true;
}

// Writes in place under the final name, without a temporary file, and leaves logging to the
// caller. An existing file returns before the unlink below, so it is never removed here.
int writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int err = writeAll(fd, bytes);
    if (!err) err = syncFile(fd);
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlink(path.c_str());
    return err;
}

FileRead readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once and the type check below can refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A default FileRead has status Missing, which keeps an absent file apart from an unreadable
    // one.
    if (fd < 0) {
        if (errno == ENOENT) return FileRead{};
        return readFailed(std::strerror(errno));
    }
    // Closes the descriptor on every return below; the error text is built before the destructor
    // runs.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (int e = FileFaults::check(FileStep::Read)) return readFailed(std::strerror(e));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks concern the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return readFailed(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return readFailed("is a folder");
    if (!S_ISREG(st.st_mode)) return readFailed("not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return readFailed(tooLarge);

    FileRead r;
    r.status = FileRead::Status::Ok;
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    // The collected size never exceeds maxBytes, so the subtraction below cannot wrap: with a
    // limit of 100 and 90 bytes held, a chunk of 11 is refused.
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return readFailed(std::strerror(errno));
        }
        if (n == 0) break;
        // The file may grow while it is read; the limit holds all the same.
        if (static_cast<std::size_t>(n) > maxBytes - r.bytes.size()) return readFailed(tooLarge);
        r.bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return r;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    FileRead r = readWholeFile(path);
    if (r.status != FileRead::Status::Ok) return std::nullopt;
    return std::move(r.bytes);
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The file clock may count from another epoch than the system clock, hence the conversion before
// the cast.
std::optional<std::chrono::system_clock::time_point> lastWriteTime(const std::filesystem::path& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(t));
}

// Judged by the final check, since create_directories also returns false for a folder that already
// exists.
bool makeFolder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

// Call it while this process has no save under way in folder: its own temporary files count as
// stale, and losing one would make the rename fail.
int removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = tempOwner(name);
        if (owner == 0 || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        // Signal 0 sends nothing and just tests for the process. Another error, such as EPERM,
        // means that it exists, so its file stays.
        const bool stale = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        if (stale && ::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine
