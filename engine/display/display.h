#pragma once
// The display the game runs on and the resolution and window mode it uses. The resolution in force is
// the screen size (engine/render/screen.h) that cameras and canvases read.
#include <vector>

namespace engine {

enum class FullScreenMode {
    ExclusiveFullScreen = 0,
    FullScreenWindow = 1,
    MaximizedWindow = 2,
    Windowed = 3
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

class Display {
public:
    static constexpr Resolution kDefaultNative{1920, 1080, 60};

    // The monitor's own size (1920 x 1080 at 60 Hz unless told otherwise). Setting it also rebuilds the
    // supported list, and shrinks the resolution in force if it no longer fits.
    static Resolution nativeResolution();
    static void setNativeResolution(const Resolution& native);

    // The resolution in force: the screen size and the refresh rate.
    static Resolution currentResolution();
    // Common sizes that fit the native display, the native one included, smallest first.
    static const std::vector<Resolution>& resolutions();
    // Replaces the supported list (a display backend reports its own modes).
    static void setResolutions(std::vector<Resolution> list);

    // Sizes below 1 are refused with a warning. refreshRate 0 keeps the native rate.
    static void setResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
    static FullScreenMode fullScreenMode();
    static void setFullScreenMode(FullScreenMode mode);
    // Windowed is the only mode that is not full screen; setting true picks a full-screen window.
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
};

}  // namespace engine
