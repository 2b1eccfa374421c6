#pragma once
// A digest of the scene's state at the end of a run (objects, their poses, the frame count and time), so two
// runs of the same replay can be compared with one number.
#include <cstdint>

namespace engine {
class Engine;
}

namespace app {

std::uint64_t stateDigest(const engine::Engine& engine);

}  // namespace app
