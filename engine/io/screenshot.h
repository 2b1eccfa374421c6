#pragma once
// Screenshots to PNG files. A renderer, when there is one, hands over its last frame through a hook;
// headless, the picture is a plain frame of the screen size.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace engine {

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 8-bit RGBA, top row first
};

class ScreenCapture {
public:
    // Fills the image with the last rendered frame and returns true; false when it has none.
    using FrameSource = std::function<bool(ScreenImage& image)>;
    // Reset with each engine; an empty function removes the hook.
    static void setFrameSource(FrameSource source);

    // The renderer's frame, else an opaque black frame of Screen::width() x Screen::height().
    static ScreenImage captureImage();
    // Writes the capture as a PNG, atomically; a relative path lands in the data folder. False (with a
    // warning) when it cannot be written.
    static bool captureScreenshot(const std::filesystem::path& path);
};

}  // namespace engine
