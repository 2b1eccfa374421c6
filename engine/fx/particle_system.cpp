/*
 * Models an effect with times instead of particles: update advances clock_, and aliveUntil_ is the
 * moment on that same clock when the last particle dies. The public controls go through forEach to
 * the private per-system methods, which change the state and these times. Pausing freezes the
 * clock, so remaining lifetimes are kept.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/fx/fx_registry.h"

namespace engine {

template <class Fn>
void ParticleSystem::forEach(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) { p.playSelf(); });
}
void ParticleSystem::stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    forEach(withChildren, [behavior](ParticleSystem& p) { p.stopSelf(behavior); });
}
void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) { p.pauseSelf(); });
}
void ParticleSystem::clear(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) { p.clearSelf(); });
}

void ParticleSystem::playSelf() {
    // Resuming leaves cycleTime_ and emitting_ alone, so a system paused after its emission ended
    // only waits for its last particles.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // Playing an emitting system again does not restart its cycle; one that is only waiting for
    // its particles to die starts a new cycle.
    if (state_ == State::Playing && emitting_) return;
    state_ = State::Playing;
    emitting_ = true;
    cycleTime_ = 0;
}

void ParticleSystem::stopSelf(ParticleSystemStopBehavior behavior) {
    // The last particle is born now and lives startLifetime more; max keeps a later end already
    // set.
    if (state_ != State::Stopped && emitting_)
        aliveUntil_ = std::max(aliveUntil_, clock_ + static_cast<double>(startLifetime));
    state_ = State::Stopped;
    emitting_ = false;
    cycleTime_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) clearSelf();
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    ++bursts_;
    aliveUntil_ = std::max(aliveUntil_, clock_ + static_cast<double>(startLifetime));
}

bool ParticleSystem::isAlive() const { return isEmitting() || aliveUntil_ > clock_; }

void ParticleSystem::onEnable() {
    addToRegistry(*this, &FxRegistry::particles);
    if (playOnAwake) playSelf();
}

void ParticleSystem::onDisable() {
    stopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
    removeFromRegistry(*this, &FxRegistry::particles);
}

void ParticleSystem::update() {
    if (state_ == State::Paused) return;
    const double dt = static_cast<double>(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
                      std::max(0.0f, simulationSpeed);
    // Runs while stopped too, so particles left by stop or emit still reach their end.
    clock_ += dt;
    if (state_ != State::Playing) return;
    if (emitting_) {
        cycleTime_ += dt;
        aliveUntil_ = std::max(aliveUntil_, clock_ + static_cast<double>(startLifetime));
        if (cycleTime_ >= duration) {
            if (loop && duration > 0) {
                // Keeps the overshoot, even across several cycles: with a duration of 5, a time of
                // 12 becomes 2.
                cycleTime_ = std::fmod(cycleTime_, static_cast<double>(duration));
            } else {
                // Emission ends on the cycle's last moment; particles live on from there.
                const double over = cycleTime_ - duration;
                cycleTime_ = duration;
                emitting_ = false;
                // Assigned without max because aliveUntil_ was just extended to the frame's end.
                // With duration 5, lifetime 2 and both clocks at 5.3, over is 0.3 and the end is
                // 7.0, not 7.3.
                aliveUntil_ = clock_ - over + static_cast<double>(startLifetime);
            }
        }
    }
    // Tested after the cycle step, so a frame that overshoots by the whole lifetime stops the
    // system at once.
    if (!emitting_ && aliveUntil_ <= clock_) {
        state_ = State::Stopped;
        cycleTime_ = 0;
    }
}

}  // namespace engine
