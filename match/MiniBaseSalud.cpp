#include "match/MiniBaseSalud.h"

#include <algorithm>

#include "engine/core/static_reset.h"

namespace {
const bool resetRegistered = engine::StaticReset::add([] {
    MiniBaseSalud::OnMiniBaseActivada.clear();
    MiniBaseSalud::OnMiniBaseDestruida.clear();
});
}  // namespace

void MiniBaseSalud::awake() { saludActual = saludMaxima; }

engine::Transform* MiniBaseSalud::ObtenerTransform() { return &transform(); }

void MiniBaseSalud::RecibirDanio(float cantidad) {
    if (!activa || destruida) return;
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    if (saludActual <= 0) Destruir();
}

void MiniBaseSalud::Destruir() {
    destruida = true;
    activa = false;
    OnMiniBaseDestruida.raise(this);
}
