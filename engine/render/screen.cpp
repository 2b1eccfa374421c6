/*
 * Keeps one screen size for the whole program, which the getters read and setSize writes.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/static_reset.h"

namespace engine {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};
ScreenState& state() {
    static ScreenState s;
    // Runs once, on the first call, and registers a callback that puts s back to 1920 x 1080.
    static const bool registered = StaticReset::add([] { s = ScreenState{}; });
    (void)registered;
    return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

void Screen::setSize(int width, int height) {
    ScreenState& s = state();
    width = std::max(width, 1);
    height = std::max(height, 1);
    s.width = width;
    s.height = height;
}

}  // namespace engine
