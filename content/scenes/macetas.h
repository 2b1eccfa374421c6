#pragma once
// The pots of the match maps: each offers the seven plant kinds through its own panel of buttons on the
// match canvas, with a prompt, a spawn point and the trigger that tells it the player is near.
#include <array>
#include <glm/vec3.hpp>
#include <string_view>

namespace engine {
class RectTransform;
}

namespace content {

// Between the structures and out of reach of the spots where they are raised, so holding the key to raise
// one never opens a pot's panel.
inline constexpr std::array<glm::vec3, 2> kMacetasDePartida = {glm::vec3{-4, 0, 4}, glm::vec3{4, 0, 4}};
// The sorting order of the pots' own canvas: over the HUD's.
inline constexpr int kOrdenLienzoMacetas = 1;

// The plant definitions every pot offers, in button order.
inline constexpr std::array<std::string_view, 7> kPlantasDeMaceta = {
    "tiradora", "rafaguera", "espinosa", "sanadora", "petardo", "escarcha", "mina"};

void AgregarMacetas(engine::RectTransform& canvas);

}  // namespace content
