#pragma once
// The main-menu scene: the menu component with its panels, options, Ops pickers, map carousel, lobby and
// name field, every control bound to its handler as an editor would bind it.

class Scr_MainMenuManagerNew;

namespace content {

// The scene under both names the game loads it by: the match screens go back to the first, the lobby to
// the second.
inline constexpr const char* kEscenaMenuPrincipal = "MenuPrincipal";
inline constexpr const char* kEscenaMenuPrincipalLobby = "Scn_MainMenu";
// The layer that holds the whole menu, under the menu's canvas.
inline constexpr const char* kLapidaDelMenu = "MenuLapida";

Scr_MainMenuManagerNew& ConstruirMenuPrincipal();
// The menu as the game opens it: on its title screen, the shipped packs in its shop panel, the wallet they
// are paid from, and the holder of the character chosen next.
void ConstruirEscenaMenuPrincipal();

}  // namespace content
