#pragma once
// Registers every scene the game can load by name with the engine.
#include "engine/core/engine.h"

namespace content {

void registerScenes(engine::Engine& engine);
// The scene the game opens with.
const char* firstScene();

}  // namespace content
