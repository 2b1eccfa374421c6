/*
 * Holds the chosen map's scene name and empties it at a static reset.
 */
#include "data/EstadoDeMapa.h"

#include "engine/core/static_reset.h"

std::string EstadoDeMapa::MapaSeleccionado;

namespace {
const bool resetRegistered = engine::StaticReset::add([] { EstadoDeMapa::MapaSeleccionado.clear(); });
}  // namespace
