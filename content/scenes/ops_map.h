#pragma once
// The garden map, first cut: ground, paths, obstacles and flowers around the match's objects (structures,
// spawn points, mini bases, tombstones, the wave manager and spawner), the camera and HUD, the loading
// screen, and the spawner of the chosen character. Waves start once the first structure is raised (hold E
// beside it).
namespace content {

inline constexpr const char* kEscenaOpsMap = "Scn_OpsMap";
// The character played when none was chosen (the map launched on its own) or the choice is locked.
inline constexpr const char* kPersonajePorDefecto = "lanzaguisantes";

void ConstruirOpsMap();

}  // namespace content
