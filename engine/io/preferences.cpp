/*
 * Holds settings in one typed map and moves them to and from a JSON file with one object per type.
 * The constructor loads the file; setters and deletes then touch only the map and raise dirty_,
 * and save() rebuilds the whole document from the map plus the sections load() did not know. The
 * static methods work on one instance in a function-local slot, which shared() replaces when the
 * data folder's path has changed.
 */
#include "engine/io/preferences.h"

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/json_util.h"

namespace engine {
namespace {

// These names are both the file's section keys and the type words in load()'s warnings. After a
// rename, the sections of existing files would count as unknown: carried along, but no longer
// readable as settings.
constexpr const char* kIntGroup = "int";
constexpr const char* kFloatGroup = "float";
constexpr const char* kStringGroup = "string";

struct SharedSlot {
    std::unique_ptr<Preferences> instance;
    // The dataFolderChanges() count at the last check; a different count makes shared() work out
    // the path again.
    unsigned folderChanges = 0;
};

SharedSlot& sharedSlot() {
    static SharedSlot slot;
    return slot;
}

}  // namespace

Preferences::Preferences(std::filesystem::path path) : file_(std::move(path), "preferences") { load(); }

Preferences& Preferences::shared() {
    SharedSlot& slot = sharedSlot();
    // Only a setDataFolder call can move the file, so the common path does no filesystem work.
    if (!slot.instance || slot.folderChanges != dataFolderChanges()) {
        slot.folderChanges = dataFolderChanges();
        std::filesystem::path path = dataFolder() / "preferences.json";
        // A folder call that ends at the same path keeps the instance, and with it any unsaved
        // changes.
        if (!slot.instance || slot.instance->path() != path)
            slot.instance = std::make_unique<Preferences>(path);
    }
    // The reference holds until resetShared() or a folder move destroys the instance, so callers
    // should not store it.
    return *slot.instance;
}

void Preferences::resetShared() { sharedSlot().instance.reset(); }

bool Preferences::saveShared() {
    SharedSlot& slot = sharedSlot();
    return !slot.instance || slot.instance->save();
}

void Preferences::setInt(std::string_view key, int value) {
    // The whole variant is replaced, so a key that held a string moves to the int section at the
    // next save.
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

int Preferences::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Types are matched, not converted: after setFloat("x", 2.0f), getInt("x", 7) gives 7.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::setFloat(std::string_view key, float value) {
    // A refused value leaves both the key's earlier value and dirty_ as they were.
    if (!std::isfinite(value)) {
        Log::warning("preferences: refusing a non-finite value for '" + std::string(key) + "'");
        return;
    }
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

float Preferences::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    dirty_ = true;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key is no change, so it does not cause a write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Preferences::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool Preferences::save() {
    // With no changes this succeeds without touching the file, even when file_ would refuse a
    // save.
    if (!dirty_) return true;
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            floats[key] = floatToJson(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    nlohmann::json root = {{kIntGroup, ints}, {kFloatGroup, floats}, {kStringGroup, strings}};
    // load() filtered out the three group names, so this can only add sections beside them.
    unknownSections_.writeInto(root);
    // Keys and strings come from the game and may hold bad UTF-8; write a replacement character, never throw.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // dirty_ falls only after the write succeeded, so a failed save is tried again by the next
    // call.
    if (!file_.save(text)) return false;
    dirty_ = false;
    return true;
}

// Runs once, on an empty store, and leaves dirty_ unset: a file with bad entries is not rewritten
// until a setting really changes.
void Preferences::load() {
    std::optional<std::string> text = file_.read();
    if (!text) return;
    std::optional<nlohmann::json> root = parseJson(*text);
    if (!root) return file_.moveAside("is not valid JSON");
    if (!root->is_object()) return file_.moveAside("does not hold an object");
    // All groups are checked before any value is taken, so a file that is moved aside leaves the
    // store empty, not half filled. An absent group is fine, but {"int": 5} rejects the file.
    for (const char* group : {kIntGroup, kFloatGroup, kStringGroup})
        if (root->contains(group) && !(*root)[group].is_object())
            return file_.moveAside(std::string("has a malformed '") + group + "' section");
    unknownSections_.keepUnknown(*root, {kIntGroup, kFloatGroup, kStringGroup});

    // A single bad entry is dropped on its own so one hand edit does not cost the player every setting.
    auto each = [&](const char* group, auto read) {
        auto it = root->find(group);
        if (it == root->end()) return;
        for (auto e = it->begin(); e != it->end(); ++e) {
            auto v = read(e.value());
            if (v) {
                values_.insert_or_assign(e.key(), Value(*v));
                continue;
            }
            Log::warning("preferences: ignoring '" + e.key() + "' in " + path().string() + ": not a valid " +
                         group);
            // May run for several entries; ProfileFile keeps the first reason and makes one copy.
            file_.keepCopyBeforeSave("it had entries that could not be read");
        }
    };
    // The order decides a key found in two groups, as the later one replaces the earlier: "a"
    // under both int and string ends up a string.
    each(kIntGroup, [](const nlohmann::json& v) { return asInt(v); });
    each(kFloatGroup, [](const nlohmann::json& v) { return asFloat(v); });
    each(kStringGroup, [](const nlohmann::json& v) { return asString(v); });
}

}  // namespace engine
