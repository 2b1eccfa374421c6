/*
 * Keeps one navigation mesh and the agents walking on it. A scene change clears or rebuilds the
 * mesh and then has the registered agents rejoin it. After late update, queued path requests are
 * planned first, within a per-frame budget, and then the enabled agents are synced and stepped, so
 * a path planned this frame is already followed in it.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

NavSystem::NavSystem() : source_([] { return collectStaticGeometry(); }) {
    agents_.reserve(64);
    planQueue_.reserve(64);
}

NavSystem::~NavSystem() = default;

bool NavSystem::build(const StaticGeometry& geometry) {
    const bool ok = mesh_.build(geometry, buildSettings);
    // Runs even when the build failed, because the agents still hold polygons of the previous
    // mesh.
    placeAll();
    return ok;
}

bool NavSystem::rebuild() { return build(source_ ? source_() : StaticGeometry{}); }

void NavSystem::sceneUnloading() {
    mesh_.clear();
    placeAll();
}

void NavSystem::sceneLoaded() { rebuild(); }

void NavSystem::placeAll() {
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.get()) agent->rejoin(*this);
}

void NavSystem::addAgent(NavMeshAgent& agent) {
    agents_.emplace_back(&agent);
    agent.relocate(*this);
}

void NavSystem::removeAgent(NavMeshAgent& agent) {
    const Ref<NavMeshAgent> ref(&agent);
    auto it = std::find(agents_.begin(), agents_.end(), ref);
    if (it != agents_.end()) agents_.erase(it);
    // A queued request is skipped when its agent is no longer enabled.
}

void NavSystem::queuePlan(NavMeshAgent& agent) {
    if (agent.rt_.queued) return;
    agent.rt_.queued = true;
    planQueue_.emplace_back(&agent);
}

void NavSystem::afterLateUpdate() {
    if (!mesh_.built()) return;
    const float dt = Time::deltaTime();

    // Only searches that run use up budget; entries of dead, disabled or no longer pending agents
    // cost nothing.
    int budget = maxPlansPerFrame;
    while (budget > 0 && planHead_ < planQueue_.size()) {
        NavMeshAgent* agent = planQueue_[planHead_++].get();
        if (!agent) continue;
        agent->rt_.queued = false;
        if (!agent->isActiveAndEnabled() || !agent->rt_.pending) continue;
        agent->sync(*this);
        agent->plan(*this);
        --budget;
    }
    if (planHead_ == planQueue_.size()) {
        planQueue_.clear();
        planHead_ = 0;
    } else if (planHead_ >= 64) {
        // Erasing shifts the rest, so it waits for a long consumed prefix: with 100 valid requests
        // and a budget of 32, the head reaches 64 in the second frame and 36 entries move to the
        // front.
        planQueue_.erase(planQueue_.begin(), planQueue_.begin() + static_cast<std::ptrdiff_t>(planHead_));
        planHead_ = 0;
    }

    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.get();
        if (!agent || !agent->isActiveAndEnabled()) continue;
        agent->sync(*this);
        agent->step(*this, dt);
    }
}

}  // namespace engine
