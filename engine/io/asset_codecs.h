#pragma once
// JSON forms of the references a definition asset holds: a template by its resource path, a clip and a
// sprite by name. null (or an absent field) is no reference; a name that is not registered is rejected
// with a warning and the field keeps its default.
#include "engine/audio/audio_library.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

namespace engine::json_detail {

// Looks a name up and stores what it finds; the shared part of every by-name reference.
template <class Ptr, class Find>
ReadResult readByName(const nlohmann::json& j, Ptr& out, Find&& find) {
    if (j.is_null()) {
        out = Ptr{};
        return ReadResult::Ok;
    }
    if (!j.is_string()) return ReadResult::WrongType;
    Ptr found = find(j.get_ref<const std::string&>());
    if (!found) return ReadResult::NotFound;
    out = found;
    return ReadResult::Ok;
}

template <>
struct Codec<Ref<GameObject>> {
    static ReadResult read(const nlohmann::json& j, Ref<GameObject>& out, const Bounds*) {
        return readByName(j, out, [](const std::string& path) {
            return Ref<GameObject>(Engine::get().loadResource(path));
        });
    }
    static nlohmann::json write(const Ref<GameObject>& v) {
        const std::string path = v ? Engine::get().resourcePathOf(*v) : std::string();
        return path.empty() ? nlohmann::json(nullptr) : nlohmann::json(path);
    }
    static std::string name() { return "template path"; }
};

template <>
struct Codec<AudioClipPtr> {
    static ReadResult read(const nlohmann::json& j, AudioClipPtr& out, const Bounds*) {
        return readByName(j, out, [](const std::string& n) { return AudioLibrary::find(n); });
    }
    static nlohmann::json write(const AudioClipPtr& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
    static std::string name() { return "audio clip"; }
};

template <>
struct Codec<SpriteHandle> {
    static ReadResult read(const nlohmann::json& j, SpriteHandle& out, const Bounds*) {
        return readByName(j, out, [](const std::string& n) { return UiAssets::findSprite(n); });
    }
    static nlohmann::json write(const SpriteHandle& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
    static std::string name() { return "sprite"; }
};

}  // namespace engine::json_detail
