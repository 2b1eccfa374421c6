#pragma once
// A small garden the game opens until the real map exists: ground, paths, obstacles, structures, tombstones,
// a few zombies to shoot at, and the player character with its camera, weapon and HUD.
namespace content {

void buildPatioScene();

}  // namespace content
