/*
 * Looks a template up in the current engine and logs a warning when the path has none.
 */
#include "engine/core/scene_manager.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

GameObject* Resources::load(std::string_view path) {
    GameObject* templ = Engine::get().loadResource(path);
    if (!templ) Log::warning("Resources: no template registered at '" + std::string(path) + "'");
    return templ;
}

}  // namespace engine
