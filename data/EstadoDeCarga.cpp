#include "data/EstadoDeCarga.h"

#include "engine/core/static_reset.h"

// Defined here, beside their reset, so whatever reads them links the reset in too.
bool EstadoDeCarga::pantallaDeCargaActiva = false;
bool EstadoDeCarga::saltarPantallaDeCarga = false;

namespace {
const bool resetRegistered = engine::StaticReset::add([] {
    EstadoDeCarga::pantallaDeCargaActiva = false;
    EstadoDeCarga::saltarPantallaDeCarga = false;
});
}  // namespace
