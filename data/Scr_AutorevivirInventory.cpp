/*
 * Keeps the auto-revive stock in the preferences alone, reading it afresh for each question.
 * Adding and spending both end in one write step, which stores, saves, then announces the new
 * stock. Only the outcome of the last save is held in memory.
 */
#include "data/Scr_AutorevivirInventory.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/static_reset.h"
#include "engine/io/preferences.h"

namespace {
bool ultimoGuardadoCorrecto = true;

const bool registered = engine::StaticReset::add([] {
    Scr_AutorevivirInventory::OnCantidadCambiada.clear();
    ultimoGuardadoCorrecto = true;
});
}  // namespace

int Scr_AutorevivirInventory::GetCantidad() {
    return std::max(0, engine::Preferences::shared().getInt(Key, 0));
}

void Scr_AutorevivirInventory::Agregar(int cantidad) {
    if (cantidad <= 0) return;
    // Summed in 64 bits so it cannot overflow: 2147483640 plus 100 is stored as 2147483647.
    const std::int64_t suma = std::int64_t{GetCantidad()} + cantidad;
    Guardar(static_cast<int>(std::min<std::int64_t>(suma, std::numeric_limits<int>::max())));
}

bool Scr_AutorevivirInventory::Usar(int cantidad) {
    const int actual = GetCantidad();
    if (cantidad <= 0 || actual < cantidad) return false;
    Guardar(actual - cantidad);
    // True means spent, even if the save failed; UltimoCambioGuardado tells that apart.
    return true;
}

void Scr_AutorevivirInventory::Guardar(int cantidad) {
    engine::Preferences& p = engine::Preferences::shared();
    p.setInt(Key, cantidad);
    ultimoGuardadoCorrecto = p.save();
    OnCantidadCambiada.raise(cantidad);
}

bool Scr_AutorevivirInventory::UltimoCambioGuardado() { return ultimoGuardadoCorrecto; }
