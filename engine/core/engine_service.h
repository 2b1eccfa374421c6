#pragma once
// A platform module (physics, input, UI, tweens...) that the engine owns and calls at fixed points of a
// frame.

namespace engine {

class EngineService {
public:
    virtual ~EngineService() = default;
    // Services run in ascending order within each hook.
    virtual int order() const { return 0; }

    virtual void beginFrame() {}       // devices are sampled
    virtual void afterFixedStep() {}   // after the fixed-step callbacks of one step
    virtual void beforeUpdate() {}     // pointer events and the like, before per-frame callbacks
    virtual void afterLateUpdate() {}  // tweens, agents, audio clock
    virtual void endOfFrame() {}       // after pending destroys
    virtual void sceneUnloading() {}   // before the scene's objects go
    virtual void sceneLoaded() {}      // after the scene's builder has run
};

}  // namespace engine
