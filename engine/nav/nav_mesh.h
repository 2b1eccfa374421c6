#pragma once
// The walkable surface of a level, voxelised from its static triangles, and the queries agents and AI run on
// it.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/static_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// How the mesh is carved for one size of agent. Defaults fit a humanoid on a map of about 60 x 60 m:
// 240 x 240 cells, built in a few tens of milliseconds. Out-of-range values make build() fail with an error.
struct NavBuildSettings {
    // Metres, [0, 5]. Walkable ground keeps this far from walls and obstacles; rounded up to whole cells,
    // so pick a multiple of cellSize (0.5 = 2 cells).
    float agentRadius = 0.5f;
    // Metres, [3 * cellHeight, 20]. Clearance an agent needs under ceilings and overhangs.
    float agentHeight = 2.0f;
    // Metres, [0, agentHeight). Steps and ledges up to this height are walked over; rounded down to
    // cellHeight.
    float agentMaxClimb = 0.4f;
    // Degrees, [0, 89]. Steepest surface that still counts as ground.
    float agentMaxSlope = 45.0f;
    // Metres, [0.05, 2]. Horizontal voxel size: finer follows obstacle edges closer but builds slower
    // (cost grows with the square). The grid of one build may not exceed 4096 cells a side.
    float cellSize = 0.25f;
    // Metres, [0.02, 1]. Vertical voxel size; height and climb are measured in it.
    float cellHeight = 0.1f;
    // Square metres, >= 0. Walkable islands smaller than this are dropped (box tops, slivers between crates).
    float minRegionArea = 4.0f;

    // Empty when every field is in range, otherwise what is wrong.
    std::string validate() const;
};

struct NavHit {
    bool found = false;
    glm::vec3 position{0.0f};
};

class NavMesh {
public:
    // Node pool of one path search, which bounds its cost: ample for any route on a 60 x 60 m map; a search
    // that runs out returns the part of the path it found.
    static constexpr int kMaxSearchNodes = 2048;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh; a failed build leaves none. Geometry with nothing walkable fails quietly, bad
    // settings or broken indices log an error.
    bool build(const StaticGeometry& geometry, const NavBuildSettings& settings);
    void clear();
    bool built() const { return query_ != nullptr; }
    const NavBuildSettings& settings() const { return settings_; }
    // Bumped by every build and clear, so holders of polygon references know theirs went stale.
    std::uint32_t generation() const { return generation_; }
    int polygonCount() const;
    // Seconds the last successful build took.
    double lastBuildSeconds() const { return lastBuildSeconds_; }

    // Nearest point of the mesh within maxDistance of point (a point just above the ground lands on the
    // ground under it rather than on a nearer wall edge).
    NavHit samplePosition(const glm::vec3& point, float maxDistance) const;
    // Corners of the shortest path from near `from` toward `to`, both ends included. When `to` cannot be
    // reached the path ends at the reachable point nearest to it. False (corners empty) when either end is
    // farther than `searchDistance` from the mesh. Allocates: meant for tools and occasional AI checks.
    bool calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       float searchDistance = 2.0f) const;

    // For the agents stepping on the mesh.
    dtNavMeshQuery* query() const { return query_.get(); }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    NavBuildSettings settings_;
    std::uint32_t generation_ = 0;
    double lastBuildSeconds_ = 0;
};

}  // namespace engine
