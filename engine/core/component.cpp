/*
 * Forwards a component's requests to the engine, looked up through Engine::get() on each call. The
 * component keeps slot handles rather than pointers: owner_ finds its object, and handle_
 * identifies it to the scheduler, so routines and timed calls can be stopped per component.
 */
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Component::~Component() = default;

GameObject& Component::gameObject() const {
    GameObject* o = Engine::get().object(owner_);
    assert(o && "Component::gameObject(): the component is not on a live object (never added, or freed)");
    return *o;
}
Transform& Component::transform() const { return gameObject().transform(); }

void Component::setEnabled(bool enabled) { Engine::get().setComponentEnabled(*this, enabled); }

RoutineHandle Component::startRoutine(Routine routine) {
    if (!routine.valid()) return {};
    GameObject* o = Engine::get().object(owner_);
    // Only the object's state and destruction count here: a disabled component on an active object
    // can still start a routine.
    if (!o || !o->activeInHierarchy() || destroyedCalled_) {
        Log::warning(std::string("Routine not started: '") + (o ? o->name : std::string("?")) +
                     "' is inactive or destroyed");
        return {};
    }
    return Engine::get().scheduler().start(handle_, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
    Engine::get().scheduler().stop(handle);
    // Cleared so the caller's handle no longer names the stopped routine.
    handle = {};
}

void Component::stopAllRoutines() { Engine::get().scheduler().stopAll(handle_); }

void Component::invoke(std::string_view name, float delay, std::function<void()> call) {
    // Silently ignored once destroyedCalled_ is set; an inactive object is not refused here,
    // unlike in startRoutine.
    if (destroyedCalled_) return;
    // Period 0 stands for a single call; invokeRepeating passes only periods above 0.
    Engine::get().scheduler().invoke(handle_, name, delay, 0, std::move(call));
}

void Component::invokeRepeating(std::string_view name, float delay, float period,
                                std::function<void()> call) {
    // Written as a negation so that NaN is refused too.
    if (!(period > 0)) {
        Log::error("invokeRepeating '" + std::string(name) + "': the period must be greater than 0");
        return;
    }
    if (destroyedCalled_) return;
    Engine::get().scheduler().invoke(handle_, name, delay, period, std::move(call));
}

void Component::cancelInvoke(std::string_view name) { Engine::get().scheduler().cancel(handle_, name); }
void Component::cancelInvoke() { Engine::get().scheduler().cancelAll(handle_); }
bool Component::isInvoking(std::string_view name) const {
    return Engine::get().scheduler().invoking(handle_, name);
}
bool Component::isInvoking() const { return Engine::get().scheduler().invoking(handle_); }

}  // namespace engine
