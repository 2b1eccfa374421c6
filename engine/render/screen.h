#pragma once
// Size of the game's screen in pixels, as cameras and canvases read it. The display settings write
// it when the resolution changes; headless runs keep the 1920 x 1080 default unless told otherwise.
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1 so aspect ratios and pixel divisions stay defined.
    static void setSize(int width, int height);
};

}  // namespace engine
