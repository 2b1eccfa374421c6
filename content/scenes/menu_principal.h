#pragma once
// The main-menu scene: the menu component with its panels, options, Ops pickers and name field, every
// control bound to its handler as an editor would bind it.

namespace content {

inline constexpr const char* kEscenaMenuPrincipal = "MenuPrincipal";

void ConstruirMenuPrincipal();

}  // namespace content
