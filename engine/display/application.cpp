/*
 * Passes quit requests to the current engine, and keeps the frame-rate cap in a local static that
 * a StaticReset callback puts back to -1.
 */
#include "engine/display/application.h"

#include "engine/core/engine.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
int& frameRate() {
    static int fps = -1;
    // A static initializer runs once, so repeated calls add only one callback.
    static const bool registered = StaticReset::add([] { fps = -1; });
    (void)registered;
    return fps;
}
}  // namespace

void Application::quit() {
    if (Engine* e = Engine::current()) e->requestQuit();
}

bool Application::quitRequested() {
    Engine* e = Engine::current();
    return e && e->quitRequested();
}

int Application::targetFrameRate() { return frameRate(); }
void Application::setTargetFrameRate(int fps) { frameRate() = fps <= 0 ? -1 : fps; }

}  // namespace engine
