#pragma once
// The test map built in code: three defended structures, four spawn points, two mini bases, two
// tombstones, two pots, the six NPC kinds walking a ground of 60 x 60 m (NPC brains too after the third
// wave), the wave manager with its spawner, the wallet and a player to raise the structures. The headless
// match test registers and runs it; the real map grows from it, and is the one the game will list among its
// scenes.
#include <string_view>

namespace engine {
class RectTransform;
}

namespace content {

inline constexpr std::string_view kEscenaPartidaDePrueba = "Scn_PartidaDePrueba";

void ConstruirPartidaDePrueba();
// What the match needs, without camera or player: the wallet, the structures, spawn points, spawner, wave
// manager, mini bases, tombstones and pots, their indicators on `canvas`. The real map builds on it.
void ConstruirObjetosDePartida(engine::RectTransform& canvas);

}  // namespace content
