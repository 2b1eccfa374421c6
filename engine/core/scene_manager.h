#pragma once
// Scenes of the current engine by name.
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class SceneManager {
public:
    static void registerScene(std::string_view name, SceneBuilder builder) {
        Engine::get().registerScene(name, std::move(builder));
    }
    static bool loadScene(std::string_view name) { return Engine::get().loadScene(name); }
    static void reloadActiveScene() { Engine::get().reloadScene(); }
    static const std::string& activeSceneName() { return Engine::get().activeSceneName(); }
    static bool exists(std::string_view name) { return Engine::get().hasScene(name); }
};

class Resources {
public:
    static void add(std::string_view path, GameObject& templ) { Engine::get().registerResource(path, templ); }
    // The template registered under the path, or null with a warning: a path nobody registered is a
    // broken reference in the content, not a question.
    static GameObject* load(std::string_view path);
};

}  // namespace engine
