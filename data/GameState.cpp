/*
 * Puts the pause and defeat flags back to false at a static reset.
 */
#include "data/GameState.h"

#include "engine/core/static_reset.h"

namespace {
const bool registered = engine::StaticReset::add([] {
    GameState::isPaused = false;
    GameState::pantallaDerrota = false;
});
}  // namespace
