#pragma once
// The player's stock of auto-revive items, kept only in the preferences: the shop adds to it and the KO
// screen spends one per revive.
#include <string_view>

#include "engine/core/event.h"

class Scr_AutorevivirInventory {
public:
    static constexpr std::string_view Key = "autorevivir_cantidad";

    // Raised with the new stock, right after it is saved.
    static inline engine::Event<int> OnCantidadCambiada;

    // A stored value below 0 (a hand-edited file) reads as 0.
    static int GetCantidad();
    static bool TieneSuficiente(int cantidad) { return GetCantidad() >= cantidad; }
    // Nothing for 0 or less; the stock stops at the largest whole amount.
    static void Agregar(int cantidad);
    // Refused, with nothing written, for 0 or less or more than the stock.
    static bool Usar(int cantidad);

    // Whether the last change reached the preferences file.
    static bool UltimoCambioGuardado();

private:
    static void Guardar(int cantidad);
};
