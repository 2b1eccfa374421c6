#pragma once
// The navigation service: builds the level's mesh when a scene has loaded and steps every agent after late
// update. Create it at boot (Engine::get().service<NavSystem>()) so the first scene load builds a mesh even
// before any agent exists.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {

// Fixed buffers the agents share while stepping, so a frame allocates nothing.
struct NavScratch {
    static constexpr int kWindow = 6;           // the agent's position and the next corners of its path
    static constexpr int kMaxVisited = 16;      // polygons one frame's move may cross
    static constexpr int kMaxPlanCorners = 64;  // corners remembered for the remaining distance
    float window[kWindow * 3];
    unsigned char windowFlags[kWindow];
    std::uint32_t visited[kMaxVisited];
    float plan[kMaxPlanCorners * 3];
    unsigned char planFlags[kMaxPlanCorners];
};

class NavSystem : public EngineService {
public:
    using GeometrySource = std::function<StaticGeometry()>;

    NavSystem();
    ~NavSystem() override;

    // After the default-ordered services, so agents move on the frame's final state.
    int order() const override { return 100; }
    void afterLateUpdate() override;
    void sceneUnloading() override;
    void sceneLoaded() override;

    // Used by the next build.
    NavBuildSettings buildSettings;
    // Path searches run per frame at most; the rest stay pending to the next frames, oldest first.
    int maxPlansPerFrame = 32;
    // Half size of the box searched for the mesh around a destination (m): farther destinations fail.
    glm::vec3 destinationSearchExtents{10.0f, 5.0f, 10.0f};
    // Half size of the box searched for the mesh under an agent when it is placed or warped (m).
    glm::vec3 placementSearchExtents{2.0f, 2.0f, 2.0f};

    const NavMesh& mesh() const { return mesh_; }
    // Builds from the given triangles; placed agents are put back on the new mesh and replan.
    bool build(const StaticGeometry& geometry);
    // Builds again from the geometry source (the level's static colliders unless replaced).
    bool rebuild();
    void setGeometrySource(GeometrySource source) { source_ = std::move(source); }
    int agentCount() const { return static_cast<int>(agents_.size()); }

private:
    friend class NavMeshAgent;

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void queuePlan(NavMeshAgent& agent);
    void placeAll();

    NavMesh mesh_;
    GeometrySource source_;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshAgent>> planQueue_;
    std::size_t planHead_ = 0;
    NavScratch scratch_;
};

}  // namespace engine
