#pragma once
// The match's screens as a map carries them: the wave HUD, the post-wave event and its target zone, the
// defeat, KO and results screens, on the map's canvas.
#include <glm/vec3.hpp>

#include "content/scenes/macetas.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace content {

// The post-wave event's target zone: a box of 6 x 4 x 6 m centred here, behind the player's start and
// away from the spawn points, so that the run to it crosses the garden.
inline constexpr glm::vec3 kCentroZonaObjetivo{0, 1, -20};

// The KO, defeat, results and pause screens lie on a canvas of their own over the pots' and the HUD's, so
// that no prompt, panel, bar or marker draws over them.
inline constexpr int kOrdenLienzoPantallas = kOrdenLienzoMacetas + 1;

void AgregarPantallasDePartida(engine::RectTransform& canvas);

}  // namespace content
