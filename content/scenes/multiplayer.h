#pragma once
// The networked garden: a ground with a few targets, the networked player template (movement, camera,
// weapon, stats) and its bullet. The server gives every connecting player a character it owns (a host
// its own too); the session must be started before the scene loads.
namespace content {

// The names the spawnable templates are registered under.
inline constexpr const char* kJugadorEnRed = "JugadorEnRed";
inline constexpr const char* kBalaEnRed = "BalaEnRed";

void ConstruirMultiplayer();

}  // namespace content
