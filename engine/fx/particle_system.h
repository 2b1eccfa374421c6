#pragma once
// A particle effect as the game drives it: play, stop emitting, clear, pause, optionally with the systems
// below it. Particles are not simulated one by one; the model tracks when the last one emitted dies.
#include "engine/core/component.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
public:
    HUERTO_COMPONENT(ParticleSystem)

    float duration = 5.0f;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;  // plays each time the system becomes enabled and active
    float startLifetime = 5.0f;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;

    // withChildren: also every particle system on the objects below this one.
    void play(bool withChildren = true);
    void stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    // Removes the particles alive; emission goes on if playing.
    void clear(bool withChildren = true);
    // A burst of particles now, playing or not.
    void emit(int count);

    // Playing until stopped, or until a non-looping system's last particle dies.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Particles alive (or still being emitted).
    bool isAlive() const;
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(cycleTime_); }
    int emittedBursts() const { return bursts_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void playSelf();
    void stopSelf(ParticleSystemStopBehavior behavior);
    void pauseSelf() {
        if (state_ == State::Playing) state_ = State::Paused;
    }
    void clearSelf() { aliveUntil_ = clock_; }
    template <class Fn>
    void forEach(bool withChildren, Fn fn);

    State state_ = State::Stopped;
    bool emitting_ = false;
    double clock_ = 0;  // simulation seconds since the component woke
    double cycleTime_ = 0;
    double aliveUntil_ = 0;  // when the last particle emitted so far dies
    int bursts_ = 0;
};

}  // namespace engine
