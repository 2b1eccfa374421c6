#pragma once
// The garden map, first cut: ground, paths, obstacles and flowers around the match's objects (structures,
// spawn points, mini bases, tombstones, the wave manager and spawner), and the player character with its
// camera, weapon and HUD. Waves start once the first structure is raised (hold E beside it).
namespace content {

void ConstruirOpsMap();

}  // namespace content
