#pragma once
// Seeded random numbers with bit-exact results on every platform (no std distributions).
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x9e3779b97f4a7c15ull) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    std::uint32_t nextU32();
    // [min, max); returns min when max <= min.
    int range(int min, int max);
    // [min, max], both ends reachable.
    float range(float min, float max);
    // [0, 1], both ends reachable.
    float value();
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();

private:
    std::uint32_t s_[4];
};

// The current engine's generator.
class Random {
public:
    static void initState(std::uint64_t seed);
    static int range(int min, int max);
    static float range(float min, float max);
    static float value();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
};

}  // namespace engine
