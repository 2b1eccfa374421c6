#pragma once
// The player's settings between runs: a small key/value store of ints, floats and strings kept in
// "preferences.json" in the data folder.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/io/kept_members.h"
#include "engine/io/profile_file.h"

namespace engine {

// A key holds one type at a time: setting it again with another type replaces it, and reading it as a
// different type gives the default. Changes (including deletes) are visible at once but reach the file only
// on save(). The file is read and written through ProfileFile: a file that is not preferences at all is
// moved aside and the store starts empty; a bad entry is dropped with a warning naming its key (a copy of
// the file is kept before the next save); sections this version does not know are written back unchanged;
// a file that cannot be read is left alone and never saved over.
class Preferences {
public:
    // Loads path if it exists; the file is only written by save().
    explicit Preferences(std::filesystem::path path);

    // The process-wide store on dataFolder()/preferences.json, loaded on first use. If setDataFolder has
    // since moved the folder, the old instance is dropped (unsaved changes included) and the new folder's
    // file is loaded; the environment is read only when the instance is made.
    static Preferences& shared();
    // Forgets the shared instance without saving; the next shared() loads from disk again.
    static void resetShared();
    // Saves the shared store if one is loaded (never loads one just to save it); true when nothing failed.
    static bool saveShared();

    void setInt(std::string_view key, int value);
    int getInt(std::string_view key, int defaultValue = 0) const;
    // NaN and infinity cannot be stored in the file, so they are refused with a warning.
    void setFloat(std::string_view key, float value);
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setString(std::string_view key, std::string_view value);
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file atomically (creating its folder) if anything changed since the last load or save.
    // False if writing failed; the changes then stay pending.
    bool save();

    const std::filesystem::path& path() const { return file_.path(); }

private:
    using Value = std::variant<int, float, std::string>;

    void load();

    ProfileFile file_;
    std::map<std::string, Value, std::less<>> values_;
    KeptMembers unknownSections_;
    bool dirty_ = false;
};

}  // namespace engine
