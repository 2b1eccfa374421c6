#pragma once
// Definition assets by name: one JSON file per asset, <root>/<kind>/<name>.json, read through the record's
// field table. A record type names its folder with `static constexpr std::string_view kAssetKind` and
// gives `static const FieldTable<T>& fieldTable()`. Assets refer to each other by name with a
// DefinitionRef<T> field; every reference (templates, clips, sprites, other definitions) is checked as
// the file is read, and a broken one is rejected with a warning naming the file and the field.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json_util.h"

namespace engine {

template <class T>
using DefinitionRef = std::shared_ptr<const T>;

class DefinitionAssets {
public:
    // The folder holding one folder per kind; the source tree's content/assets unless set.
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path folder);
    static std::filesystem::path pathOf(std::string_view kind, std::string_view name);
    // The assets of a kind, by name, sorted.
    static std::vector<std::string> names(std::string_view kind);

    // Read once per run and shared by every caller. Null, with a warning, when the file is missing or
    // is not a JSON object; a rejected field keeps its default and the asset still loads.
    template <class T>
    static DefinitionRef<T> load(std::string_view name) {
        return std::static_pointer_cast<const T>(loadErased(T::kAssetKind, name, true, &readAs<T>));
    }
    // As load, without the missing-file warning: for references, whose own warning names the field.
    template <class T>
    static DefinitionRef<T> find(std::string_view name) {
        return std::static_pointer_cast<const T>(loadErased(T::kAssetKind, name, false, &readAs<T>));
    }
    // The name an asset was loaded under; empty for one that did not come from the registry.
    static std::string nameOf(const void* asset);

private:
    using Reader = std::shared_ptr<const void> (*)(const nlohmann::json&, const std::string& where);

    template <class T>
    static std::shared_ptr<const void> readAs(const nlohmann::json& j, const std::string& where) {
        auto record = std::make_shared<T>();
        T::fieldTable().load(j, *record, where);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!T::fieldTable().has(it.key())) warnUnknownField(where, it.key());
        return record;
    }
    static void warnUnknownField(const std::string& where, const std::string& key);
    static std::shared_ptr<const void> loadErased(std::string_view kind, std::string_view name,
                                                  bool warnMissing, Reader read);
};

namespace json_detail {

template <class T>
requires requires { T::kAssetKind; }
struct Codec<std::shared_ptr<const T>> {
    static ReadResult read(const nlohmann::json& j, std::shared_ptr<const T>& out, const Bounds*) {
        if (j.is_null()) {
            out = nullptr;
            return ReadResult::Ok;
        }
        if (!j.is_string()) return ReadResult::WrongType;
        auto found = DefinitionAssets::find<T>(j.get_ref<const std::string&>());
        if (!found) return ReadResult::NotFound;
        out = std::move(found);
        return ReadResult::Ok;
    }
    static nlohmann::json write(const std::shared_ptr<const T>& v) {
        const std::string n = v ? DefinitionAssets::nameOf(v.get()) : std::string();
        return n.empty() ? nlohmann::json(nullptr) : nlohmann::json(n);
    }
    static std::string name() { return std::string(T::kAssetKind) + " definition"; }
};

}  // namespace json_detail
}  // namespace engine
