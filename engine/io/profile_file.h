#pragma once
// The one way a profile file (preferences, wallet, inventories, settings) is read and replaced, so that
// none of them loses what the player had: a loader reads through it, tells it what it could not use, and
// saves through it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProfileFile {
public:
    // Every copy kept of a damaged or partly dropped file is "<name>.damaged", or "<name>.damaged-N" when
    // that is taken; earlier copies are never replaced.
    static constexpr std::string_view kAsideSuffix = ".damaged";

    // owner starts every log line ("preferences", "[PlantInventory]"...).
    ProfileFile(std::filesystem::path path, std::string owner);

    // The whole file, or nullopt when there is none (a new profile) or it cannot be read. A file that
    // cannot be read (an I/O or permission error, a folder in its place) is left alone: a warning names the
    // file and the error, and save() refuses from then on so defaults never replace it.
    std::optional<std::string> read();

    // The loader found what read() gave unusable as a whole: the file is moved aside now.
    void moveAside(std::string_view reason);
    // The loader dropped part of what read() gave (a bad entry): a copy of the file is kept aside just
    // before the first save replaces it.
    void keepCopyBeforeSave(std::string_view reason);

    // Replaces the file atomically (creating its folder), keeping a copy first when one was asked for.
    // False, with a warning, when refused or when writing failed; a failed save may be tried again.
    bool save(std::string_view bytes);

    bool saveRefused() const { return !unreadableError_.empty(); }
    // Why the last read or save failed ("Permission denied", "write: No space left on device"), for a
    // loader's own log line; empty after a success.
    const std::string& lastError() const { return lastError_; }
    const std::filesystem::path& path() const { return path_; }

private:
    // Links (or copies) the file under the first free aside name; the name, or nullopt after a warning.
    std::optional<std::filesystem::path> keepAside(std::string_view reason);

    std::filesystem::path path_;
    std::string owner_;
    std::string asRead_;
    std::string unreadableError_;
    std::string pendingCopyReason_;
    std::string lastError_;
};

}  // namespace engine
