#pragma once
// The character scene: the side, group and variant pickers over the shipped characters, the turning
// display model with its texts and ability icons, a quick-pick row, and the start that loads the map the
// Ops carousel chose.

namespace content {

inline constexpr const char* kEscenaPersonajes = "Scn_Characters";
// The scene the quick character panel's start loads by default: a match, not this scene.
inline constexpr const char* kEscenaGameplay = "Gameplay";

void ConstruirSeleccionDePersonajes();

}  // namespace content
