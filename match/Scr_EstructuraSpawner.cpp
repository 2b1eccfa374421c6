#include "match/Scr_EstructuraSpawner.h"

#include <algorithm>

void Scr_EstructuraSpawner::start() { saludActual = saludMaxima; }

engine::Transform* Scr_EstructuraSpawner::ObtenerTransform() { return &transform(); }

void Scr_EstructuraSpawner::RecibirDanio(float cantidad) {
    if (destruidaPorDanio || !estructuraActiva) return;
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    if (saludActual <= 0) DestruirPorDanio();
}

void Scr_EstructuraSpawner::DestruirPorDanio() {
    estructuraActiva = false;
    destruidaPorDanio = true;
    stopAllRoutines();
    OnEstructuraDestruidaPorDanio.raise();
}
