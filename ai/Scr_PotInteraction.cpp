#include "ai/Scr_PotInteraction.h"

#include "engine/core/static_reset.h"

namespace {
const bool resetRegistered = engine::StaticReset::add([] { Scr_PotInteraction::panelIsOpen = false; });
}  // namespace
