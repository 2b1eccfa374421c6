#include "data/EstadoDeMacetas.h"

#include "engine/core/static_reset.h"

// Defined here, beside its reset, so whatever reads it links the reset in too.
bool EstadoDeMacetas::panelIsOpen = false;

namespace {
const bool resetRegistered = engine::StaticReset::add([] { EstadoDeMacetas::panelIsOpen = false; });
}  // namespace
