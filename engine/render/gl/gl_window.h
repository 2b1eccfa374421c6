#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, the scene and UI renderers, the desktop input,
// and the screen-capture frame source. The display settings act on it each frame.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/render/gl/desktop_input.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_renderer.h"

namespace engine {

class GlWindow {
public:
    // Null (with the reason in `why`) when no display or no GL 3.3 context is to be had.
    static std::unique_ptr<GlWindow> open(const std::string& title, int width, int height, std::string* why);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Feeds pending events to the current engine's input; false once the window was asked to close.
    bool pumpEvents(std::int64_t nextFrame);
    // Applies the display settings and cursor lock, draws the current scene and shows it.
    void renderFrame();

    DesktopInput& input() { return input_; }
    const FrameStats& lastStats() const { return stats_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlWindow() = default;
    void applySettings();
    void draw();
    void resized(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    DesktopInput input_;
    FrameStats stats_;
    int width_ = 0, height_ = 0;
    int appliedMode_ = -1, appliedVsync_ = -1;
    int appliedResW_ = 0, appliedResH_ = 0;
};

}  // namespace engine
