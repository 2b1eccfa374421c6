#include "match/EstructuraSalud.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace {
const bool resetRegistered = engine::StaticReset::add([] {
    EstructuraSalud::OnEstructuraLevantada.clear();
    EstructuraSalud::OnAlgunaEstructuraDestruida.clear();
    EstructuraSalud::OnAlgunaEstructuraDaniada.clear();
});
}  // namespace

void EstructuraSalud::start() { saludActual = saludMaxima; }

engine::Transform* EstructuraSalud::ObtenerTransform() { return &transform(); }

void EstructuraSalud::RecibirDanio(float cantidad) {
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    if (cantidad > 0) OnAlgunaEstructuraDaniada.raise();
    if (saludActual <= 0 && !estructuraDestruida) Destruir();
}

void EstructuraSalud::Destruir() {
    estructuraDestruida = true;
    engine::Log::info("[EstructuraSalud] " + gameObject().name + " fue destruida");
    OnAlgunaEstructuraDestruida.raise();
}
