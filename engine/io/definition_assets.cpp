/*
 * Loads JSON definition files into shared const records and caches them by "kind/name". load() and
 * find() both go through loadErased(), which checks the cache, the name and the cycle guard, then
 * parses the file and hands it to the type's Reader; that reader can call back in here for the
 * references it meets. One process-wide registry holds the root, the cache and the guard.
 */
#include "engine/io/definition_assets.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/io/file_io.h"

#ifndef HUERTO_ASSETS_DIR
#define HUERTO_ASSETS_DIR "content/assets"
#endif

namespace engine {
namespace {

struct Registry {
    std::filesystem::path root = HUERTO_ASSETS_DIR;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> loaded;  // by "kind/name"
    std::set<std::string, std::less<>> loading;                              // cycle guard
};

Registry& registry() {
    static Registry r;
    return r;
}

// Puts back the default root and an empty cache on a static reset.
const bool resetRegistered = StaticReset::add([] { registry() = Registry{}; });

// A name is one file in its kind's folder: nothing that could reach outside it.
bool validName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

std::filesystem::path DefinitionAssets::root() { return registry().root; }

void DefinitionAssets::setRoot(std::filesystem::path folder) {
    (void)resetRegistered;
    Registry& r = registry();
    r.root = std::move(folder);
    // Entries read under the old root must not answer for the new one. Records still held by
    // callers stay alive through their shared pointers.
    r.loaded.clear();
}

std::filesystem::path DefinitionAssets::pathOf(std::string_view kind, std::string_view name) {
    return registry().root / std::filesystem::path(kind) / (std::string(name) + ".json");
}

std::vector<std::string> DefinitionAssets::names(std::string_view kind) {
    std::vector<std::string> out;
    std::error_code ec;
    // With ec passed, a kind whose folder is missing gives an empty list instead of an exception.
    for (const auto& e :
         std::filesystem::directory_iterator(registry().root / std::filesystem::path(kind), ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string DefinitionAssets::nameOf(const void* asset) {
    // Linear search by address; the key "crop/corn" yields "corn".
    for (const auto& [key, value] : registry().loaded)
        if (value.get() == asset) return key.substr(key.find('/') + 1);
    return {};
}

void DefinitionAssets::warnUnknownField(const std::string& where, const std::string& key) {
    Log::warning(where + ": unknown field '" + key + "' ignored");
}

std::shared_ptr<const void> DefinitionAssets::loadErased(std::string_view kind, std::string_view name,
                                                         bool warnMissing, Reader read) {
    Registry& r = registry();
    const std::string key = std::string(kind) + "/" + std::string(name);
    // Failures that return early below are not cached, so a missing or unparsable file is tried
    // again at the next request.
    if (auto it = r.loaded.find(key); it != r.loaded.end()) return it->second;
    if (!validName(name)) {
        Log::warning("[DefinitionAssets] '" + std::string(name) + "' is not a valid " + std::string(kind) +
                     " asset name");
        return nullptr;
    }
    const std::filesystem::path path = pathOf(kind, name);
    const std::string where = path.string();
    // If A refers to B and B back to A, the second request for A arrives while its key is still in
    // loading and gets null, which ends the recursion.
    if (r.loading.count(key)) {
        Log::warning(where + ": refers back to itself through its references");
        return nullptr;
    }
    auto text = readFile(path);
    if (!text) {
        if (warnMissing)
            Log::warning("[DefinitionAssets] no " + std::string(kind) + " asset '" + std::string(name) +
                         "' (" + where + ")");
        return nullptr;
    }
    auto json = parseJson(*text);
    if (!json || !json->is_object()) {
        Log::warning(where + ": not a JSON object; asset not loaded");
        return nullptr;
    }
    r.loading.insert(key);
    std::shared_ptr<const void> asset = read(*json, where);
    r.loading.erase(key);
    r.loaded.emplace(key, asset);
    return asset;
}

}  // namespace engine
