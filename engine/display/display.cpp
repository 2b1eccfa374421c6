/*
 * Keeps the native resolution, refresh rate, window mode and list of supported sizes in one State
 * created on first use, while the width and height in force live in Screen. currentResolution
 * joins the two. A new native size rebuilds the list through commonFitting and may shrink the
 * screen; changing the window mode alone leaves Screen untouched.
 */
#include "engine/display/display.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

// Sizes offered when the display reports none of its own.
constexpr Resolution kCommon[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 800},  {1280, 1024},
    {1366, 768},  {1440, 900},  {1600, 900},  {1680, 1050}, {1920, 1080}, {1920, 1200},
    {2560, 1080}, {2560, 1440}, {2560, 1600}, {3440, 1440}, {3840, 2160},
};

struct State {
    Resolution native = Display::kDefaultNative;
    int refreshRate = Display::kDefaultNative.refreshRate;
    FullScreenMode mode = FullScreenMode::FullScreenWindow;
    std::vector<Resolution> list;
};

// A 1366x768 native display keeps 640x480, 800x600, 1024x768, 1280x720 and 1366x768; 1280x800 is
// narrow enough but too tall.
std::vector<Resolution> commonFitting(const Resolution& native) {
    std::vector<Resolution> out;
    for (Resolution r : kCommon) {
        if (r.width > native.width || r.height > native.height) continue;
        r.refreshRate = native.refreshRate;
        out.push_back(r);
    }
    // Equality includes the refresh rate. The entries already carry the native one, so a native
    // size from the table is found and not listed twice.
    if (std::find(out.begin(), out.end(), native) == out.end()) out.push_back(native);
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return out;
}

State& state() {
    static State s;
    static const bool registered = StaticReset::add([] {
        s = State{};
        s.list = commonFitting(s.native);
    });
    (void)registered;
    // Fills the list on first use. commonFitting returns at least the native size, so the list
    // handed out is not empty.
    if (s.list.empty()) s.list = commonFitting(s.native);
    return s;
}

}  // namespace

Resolution Display::nativeResolution() { return state().native; }

void Display::setNativeResolution(const Resolution& native) {
    if (native.width < 1 || native.height < 1) {
        Log::warning("Display: native resolution " + std::to_string(native.width) + "x" +
                     std::to_string(native.height) + " refused");
        return;
    }
    State& s = state();
    s.native = native;
    // Must come before the rebuild, which copies this rate into each entry.
    if (s.native.refreshRate <= 0) s.native.refreshRate = kDefaultNative.refreshRate;
    s.list = commonFitting(s.native);
    // Each side is cut on its own, so the aspect ratio can change: a 2560x1080 screen on a
    // 1920x1200 display becomes 1920x1080.
    if (Screen::width() > native.width || Screen::height() > native.height)
        Screen::setSize(std::min(Screen::width(), native.width), std::min(Screen::height(), native.height));
}

Resolution Display::currentResolution() { return {Screen::width(), Screen::height(), state().refreshRate}; }

const std::vector<Resolution>& Display::resolutions() { return state().list; }

void Display::setResolutions(std::vector<Resolution> list) {
    State& s = state();
    s.list = list.empty() ? commonFitting(s.native) : std::move(list);
}

void Display::setResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    if (width < 1 || height < 1) {
        Log::warning("Display: resolution " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused");
        return;
    }
    State& s = state();
    s.mode = mode;
    s.refreshRate = refreshRate > 0 ? refreshRate : s.native.refreshRate;
    Screen::setSize(width, height);
}

FullScreenMode Display::fullScreenMode() { return state().mode; }
void Display::setFullScreenMode(FullScreenMode mode) { state().mode = mode; }
bool Display::fullScreen() { return state().mode != FullScreenMode::Windowed; }
void Display::setFullScreen(bool fullScreen) {
    State& s = state();
    // Without this return, asking for full screen while in exclusive or maximized mode would
    // switch to FullScreenWindow.
    if (fullScreen == (s.mode != FullScreenMode::Windowed)) return;
    s.mode = fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
}

}  // namespace engine
