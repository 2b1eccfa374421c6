#pragma once
// The character scene: the side, group and variant pickers over the shipped characters, the turning
// display model with its texts and ability icons, a quick-pick row, and the start that loads the map the
// Ops carousel chose.

namespace content {

inline constexpr const char* kEscenaPersonajes = "Scn_Characters";

void ConstruirSeleccionDePersonajes();

}  // namespace content
