#pragma once
// The title screen the menu scene opens on: a garden panorama carrying the game's name. A press anywhere
// slides the panorama aside, drops the menu's sign in and shows the menu on its tombstone.

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class TitleScreenScroll;

namespace content {

// The title over the menu's layer `lapida`, which it hides until the press; the panorama draws behind the
// menu and stays as its backdrop. The falling sign takes the menu's label of the player's name with it.
TitleScreenScroll& ConstruirPantallaDeTitulo(engine::GameObject& lapida, engine::Text& nombreDelJugador);

}  // namespace content
