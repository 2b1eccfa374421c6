/*
 * Searches for the terrain on each call instead of caching it.
 */
#include "engine/fx/terrain.h"

#include "engine/core/engine.h"

namespace engine {

Terrain* Terrain::activeTerrain() { return findFirst<Terrain>(); }

}  // namespace engine
