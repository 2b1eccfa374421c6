#pragma once
// Smooth, deterministic 2D gradient noise for wobble, sway and flicker; the same input always gives the same
// value on every run and machine.

namespace engine {

// Improved gradient noise in [0, 1]; 0.5 on integer lattice points, period 256 on each axis.
// Non-finite inputs read as 0.
float perlinNoise(float x, float y);

}  // namespace engine
