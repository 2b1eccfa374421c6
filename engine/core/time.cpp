/*
 * Reads and adjusts the clock state held by the current engine; nothing is stored here, so each
 * call sees the engine's latest values.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

float Time::deltaTime() { return Engine::get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::get().time().unscaledDeltaTime; }
// Inside a fixed step this returns the fixed clock, so step code sees time advance by whole steps.
float Time::time() {
    const TimeState& t = Engine::get().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() { return Engine::get().time().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::get().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::get().time().realtime); }
float Time::timeScale() { return Engine::get().time().timeScale; }
// Negative and NaN scales become 0, which `scale != scale` detects.
void Time::setTimeScale(float scale) {
    Engine::get().time().timeScale = scale < 0 || scale != scale ? 0 : scale;
}
float Time::fixedDeltaTime() { return Engine::get().time().fixedDeltaTime; }
// Zero, negative and NaN steps are ignored and the old step stays.
void Time::setFixedDeltaTime(float dt) {
    if (dt > 0) Engine::get().time().fixedDeltaTime = dt;
}
float Time::fixedTime() { return static_cast<float>(Engine::get().time().fixedTime); }
std::int64_t Time::frameCount() { return Engine::get().time().frameCount; }

}  // namespace engine
