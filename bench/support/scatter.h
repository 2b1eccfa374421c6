#pragma once
// The obstacle field the physics benchmarks share, as plain shape records, so that the engine's world and
// the raw library's world are built from the very same shapes.
#include <cmath>
#include <glm/vec3.hpp>
#include <random>
#include <vector>

namespace bench {

struct Obstacle {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 position{0.0f};
    float yawDegrees = 0;
    glm::vec3 size{1.0f};  // box: full size
    float radius = 0.5f;   // sphere and capsule
    float height = 2.0f;   // capsule, end to end along its local Y
};

constexpr float kArea = 100.0f;  // obstacles spread over kArea x kArea metres

// A mix of boxes, spheres and capsules scattered over the area.
inline std::vector<Obstacle> scatterObstacles(std::mt19937& rng, int count) {
    std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2), size(0.5f, 3.0f), turn(0.0f, 360.0f);
    std::vector<Obstacle> out;
    for (int i = 0; i < count; ++i) {
        Obstacle o;
        o.position = {pos(rng), size(rng), pos(rng)};
        o.yawDegrees = turn(rng);
        switch (i % 3) {
            case 0:
                o.kind = Obstacle::Kind::Box;
                o.size = {size(rng), size(rng), size(rng)};
                break;
            case 1:
                o.kind = Obstacle::Kind::Sphere;
                o.radius = size(rng) * 0.5f;
                break;
            default:
                o.kind = Obstacle::Kind::Capsule;
                o.radius = size(rng) * 0.3f;
                o.height = size(rng) * 2;
                break;
        }
        out.push_back(o);
    }
    return out;
}

// The casts of the cast benchmarks: origins 1 m up anywhere in the area, random horizontal directions.
struct CastRecord {
    glm::vec3 origin, direction;
};
inline std::vector<CastRecord> randomCasts(std::mt19937& rng, int count) {
    std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2), angle(0.0f, 6.2831853f);
    std::vector<CastRecord> out;
    for (int i = 0; i < count; ++i) {
        const float a = angle(rng);
        out.push_back({{pos(rng), 1.0f, pos(rng)}, {std::sin(a), 0.0f, std::cos(a)}});
    }
    return out;
}

// Where the resting-body benchmarks put their 100 spheres (radius 0.5) on the floor.
inline glm::vec3 restingBodyPosition(int i) { return {float(i % 10) * 2 - 60, 0.6f, float(i / 10) * 2 - 60}; }

}  // namespace bench
