#pragma once
// The room-code prototype's two scenes (the panel that creates or joins a room, and the game scene it
// loads) and the character template spawned over the room service.
#include "engine/core/engine.h"

namespace content {

inline constexpr const char* kEscenaPanelDeSala = "Scn_SalaPorCodigo";
inline constexpr const char* kEscenaJuegoDeSala = "Scn_SalaPorCodigoJuego";
inline constexpr const char* kPlantillaJugadorMP = "JugadorMP";

// Registers both scenes and the character template (with the engine's room service).
void RegistrarSalaPorCodigo(engine::Engine& engine);

}  // namespace content
