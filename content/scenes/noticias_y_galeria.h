#pragma once
// Two panels of the main menu's second row of buttons: the news board, which rotates the game's news, and
// the concept-art gallery.

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class ConceptArtGallery;
class NewsPanelManager;

namespace content {

// The news board inside `lapida`, hidden until `abrir` is pressed; it rotates from the scene's start.
NewsPanelManager& ConstruirNoticias(engine::GameObject& lapida, engine::Button& abrir);
// The gallery's full-screen panel inside `lapida`, opened by `abrir`.
ConceptArtGallery& ConstruirGaleria(engine::GameObject& lapida, engine::Button& abrir);

}  // namespace content
