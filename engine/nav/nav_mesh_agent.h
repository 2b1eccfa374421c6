#pragma once
// A character that walks the navigation mesh to a destination; NavSystem steps it after late update and it
// moves its object's transform. No avoidance between agents: the AI keeps its characters apart itself.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class NavMesh;
class NavSystem;

class NavMeshAgent : public Component {
public:
    HUERTO_COMPONENT(NavMeshAgent)

    // Longest corridor kept, in polygons; a longer route is walked in legs, replanned near each leg's end.
    static constexpr int kMaxCorridor = 256;

    // Negative values of the four below act as 0.
    float speed = 3.5f;           // m/s, top speed along the path
    float acceleration = 8.0f;    // m/s^2, for speeding up, braking and turning the velocity (0: never moves)
    float angularSpeed = 120.0f;  // deg/s, how fast the transform turns to face the way it moves (0: never)
    float stoppingDistance = 0;   // m, the agent stops once the rest of its path is this short
    bool autoBraking = true;      // slow down ahead so as to stop at the stopping distance, not overshoot it
    bool isStopped = false;       // keeps the path but brakes to a halt; clear to resume
    bool updatePosition = true;   // the agent moves the transform (off: it only simulates; see nextPosition)
    bool updateRotation = true;   // the agent turns the transform toward its motion
    // Size of the character: the mesh itself is carved for NavBuildSettings::agentRadius/agentHeight.
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0;  // m, the transform sits this far above the agent's point on the mesh

    // Asks for a path; it is planned during this frame's agent step (pathPending until then; under a burst of
    // requests, a later frame). A destination off the mesh resolves to the nearest reachable point; with no
    // mesh within NavSystem::destinationSearchExtents the request ends with no path. False when the agent is
    // not on the mesh.
    bool setDestination(const glm::vec3& target);
    // The end of the current path once planned; until then the point asked for.
    glm::vec3 destination() const { return rt_.hasPath && !rt_.pending ? rt_.target : rt_.requested; }
    bool pathPending() const { return rt_.pending; }
    bool hasPath() const { return rt_.hasPath; }
    // The path stops short of the destination because it cannot be reached.
    bool pathPartial() const { return rt_.hasPath && rt_.partial; }
    // Length of the rest of the path along its corners; 0 without a path, infinite while only pending.
    float remainingDistance() const;
    // Horizontal velocity on the mesh (m/s).
    glm::vec3 velocity() const { return rt_.velocity; }
    // Takes effect at once; the agent then accelerates from it (zero makes it restart from standstill).
    void setVelocity(const glm::vec3& v);
    // Moves the agent (and its transform) to the mesh point nearest `position`, dropping the path.
    // False, leaving everything as it was, when no mesh is within reach.
    bool warp(const glm::vec3& position);
    // As of its last placement, move or step.
    bool isOnNavMesh() const { return rt_.onMesh; }
    // Drops the path and any pending request; the agent brakes to a halt.
    void resetPath();
    // The corner the agent is heading for.
    glm::vec3 steeringTarget() const { return rt_.steering; }
    // The agent's point on the mesh (where the transform is put, minus baseOffset).
    glm::vec3 nextPosition() const { return rt_.position; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavSystem;

    // Puts the agent on the mesh under its transform (or its last point); off the mesh when none is near.
    void relocate(NavSystem& system);
    // After a build or clear: placed again, and a path it had or wanted is asked for again.
    void rejoin(NavSystem& system);
    // Catches up with a rebuilt mesh and with a transform moved by someone else.
    void sync(NavSystem& system);
    // Runs the requested path search.
    void plan(NavSystem& system);
    void step(NavSystem& system, float dt);
    // Next corners from the current position: steering target and remaining distance.
    void measure(NavSystem& system);
    void rebuildCornerPlan(NavSystem& system);
    // Splices the polygons a move crossed onto the front of the corridor; false when the move left it.
    bool mergeVisited(const std::uint32_t* visited, int count);
    bool findPoly(const NavMesh& mesh, const glm::vec3& point, const glm::vec3& extents, std::uint32_t& poly,
                  glm::vec3& onMesh) const;
    void writeTransform(float dt);
    void clearPath();

    // Simulation state. A copied agent (an instance of a template, a copied object) starts fresh: unplaced
    // and without a path.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) : Runtime() {}
        Runtime& operator=(const Runtime&) = delete;

        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 requested{0.0f};
        glm::vec3 target{0.0f};
        glm::vec3 steering{0.0f};
        glm::vec3 written{0.0f};  // where this agent last put the transform
        std::uint32_t poly = 0;
        std::uint32_t generation = 0;  // of the mesh poly and corridor refer to
        std::vector<std::uint32_t> corridor;
        int corridorSize = 0;
        // Corners of the whole path when planned, with the path length left from each, so the remaining
        // distance costs a lookup instead of a walk down the corridor every frame.
        std::vector<glm::vec3> corners;
        std::vector<float> lengthFrom;
        int cornerCount = 0;
        int cornerCursor = 0;
        float remaining = 0;
        bool onMesh = false;
        bool hasPath = false;
        bool pending = false;
        bool queued = false;
        bool partial = false;
        bool truncated = false;   // the search hit its bounds: replan near the end of this leg
        bool steerIsEnd = false;  // the steering target is the end of the path
    };
    Runtime rt_;
};

}  // namespace engine
