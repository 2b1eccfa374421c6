#pragma once
// The title screen the menu scene opens on: a garden panorama carrying the game's name. A press anywhere
// slides the panorama aside, drops the menu's sign in and shows the menu on its tombstone.

namespace engine {
class GameObject;
}  // namespace engine

class TitleScreenScroll;

namespace content {

// The title over the menu's layer `lapida`, which it hides until the press; the panorama draws behind the
// menu and stays as its backdrop.
TitleScreenScroll& ConstruirPantallaDeTitulo(engine::GameObject& lapida);

}  // namespace content
