#pragma once
// Every template and sprite the shipped definitions name by path, registered together as the game does at
// boot, so that any definition can be read afterwards.
#include "engine/core/engine.h"

namespace content {

void registerGameTemplates(engine::Engine& engine);

}  // namespace content
