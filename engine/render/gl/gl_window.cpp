/*
 * Owns the SDL window and its GL context, and drives a frame through them: settings first, then
 * the scene, world-space UI and screen UI into the back buffer, then the swap. Screenshots run the
 * same draw but read the pixels back instead of swapping. The applied fields hold what was last
 * pushed to SDL, so that a setting reaches the window only when it changes, and a resize by the
 * user is written back to the settings instead of being undone. GL objects live in the two
 * renderers, which must be created after the context and destroyed before it.
 */
#include "engine/render/gl/gl_window.h"

#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/application.h"
#include "engine/display/display.h"
#include "engine/display/quality_settings.h"
#include "engine/input/input.h"
#include "engine/io/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace engine {

std::unique_ptr<GlWindow> GlWindow::open(const std::string& title, int width, int height, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what + ": " + SDL_GetError();
        return std::unique_ptr<GlWindow>();
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
    // SDL reads these attributes while creating the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no window");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    // The error text is copied before w goes out of scope; its destructor then closes the window.
    if (!w->context_) return fail("no OpenGL 3.3 core context");
    SDL_GL_GetDrawableSize(w->window_, &w->width_, &w->height_);
    // Both constructors create GL objects, which works because SDL_GL_CreateContext has just made
    // the new context current.
    w->scene_ = std::make_unique<SceneRenderer>();
    w->ui_ = std::make_unique<UiRenderer>();
    w->appliedResW_ = width;
    w->appliedResH_ = height;
    Screen::setSize(w->width_, w->height_);
    // Resizing the window already set the resolution; the setting then only mirrors it.
    Display::setResolution(w->width_, w->height_, Display::fullScreenMode());
    w->appliedResW_ = w->width_;
    w->appliedResH_ = w->height_;
    GlWindow* self = w.get();
    // The callback keeps a raw pointer to the window. Moving the unique_ptr leaves the object's
    // address alone, and the destructor removes the callback before anything it uses is gone.
    ScreenCapture::setFrameSource([self](ScreenImage& image) {
        self->draw();
        image.width = self->width_;
        image.height = self->height_;
        image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        // GL rows start at the bottom; the image's at the top.
        const std::size_t row = static_cast<std::size_t>(image.width) * 4;
        // Only half the rows are visited, each swapped with its mirror: with height 5, rows 0 and
        // 1 trade places with 4 and 3, and row 2 stays.
        for (int y = 0; y < image.height / 2; ++y)
            std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                             image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
        // Blending also changes the framebuffer's alpha: a quad of alpha 0.5 over 1 leaves 0.5 *
        // 0.5 + 1 * 0.5 = 0.75. The image is meant to be opaque, so alpha is overwritten.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        return true;
    });
    Log::info("Window " + std::to_string(w->width_) + "x" + std::to_string(w->height_) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

GlWindow::~GlWindow() {
    // The capture callback goes first since it draws through this object; the renderers follow
    // while the context can still delete their buffers and textures.
    ScreenCapture::setFrameSource({});
    ui_.reset();
    scene_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The event's own size is ignored in favour of the drawable size, which is what the viewport
// needs. Recording it as applied keeps the next applySettings() from resizing the window again.
void GlWindow::resized(int width, int height) {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    (void)width;
    (void)height;
    Screen::setSize(width_, height_);
    appliedResW_ = width_;
    appliedResH_ = height_;
    Display::setResolution(width_, height_, Display::fullScreenMode());
}

bool GlWindow::pumpEvents(std::int64_t nextFrame) {
    ScriptedInput& device = Input::device();
    // A finger has no cursor to lock: in touch mode the pointer always reports where it is.
    input_.setRelative(Cursor::lockState() == CursorLockMode::Locked && !input_.touchMode);
    bool open = true;
    SDL_Event e;
    // A quit event does not end the loop, so the events queued behind it still reach the input. A
    // resize is handled before the input sees the same event, so height_ is already the new one.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            resized(e.window.data1, e.window.data2);
        input_.handle(e, height_, nextFrame, device);
    }
    return open;
}

void GlWindow::applySettings() {
    const int mode = static_cast<int>(Display::fullScreenMode());
    // The applied mode starts at -1, which forces the first frame to set it. Flags of 0 leave full
    // screen, and a maximized window needs that before it can be maximized.
    if (mode != appliedMode_) {
        appliedMode_ = mode;
        const Uint32 flags =
            Display::fullScreenMode() == FullScreenMode::ExclusiveFullScreen ? SDL_WINDOW_FULLSCREEN
            : Display::fullScreenMode() == FullScreenMode::FullScreenWindow  ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                                             : 0;
        SDL_SetWindowFullscreen(window_, flags);
        if (Display::fullScreenMode() == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(window_);
    }
    const Resolution r = Display::currentResolution();
    // A resolution with a zero or negative side is ignored and the window keeps its size.
    if ((r.width != appliedResW_ || r.height != appliedResH_) && r.width > 0 && r.height > 0) {
        appliedResW_ = r.width;
        appliedResH_ = r.height;
        SDL_SetWindowSize(window_, r.width, r.height);
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        Screen::setSize(width_, height_);
    }
    // Counts above 1 act like 1: a vSyncCount of 2 still waits for a single refresh.
    const int vsync = QualitySettings::vSyncCount() > 0 ? 1 : 0;
    if (vsync != appliedVsync_) {
        appliedVsync_ = vsync;
        SDL_GL_SetSwapInterval(vsync);
    }
    SDL_ShowCursor(Cursor::visible() || input_.touchMode ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(window_,
                      Cursor::lockState() == CursorLockMode::None || input_.touchMode ? SDL_FALSE : SDL_TRUE);
}

void GlWindow::draw() {
    // Counters restart with each draw, so a screenshot replaces the last frame's figures too.
    stats_ = {};
    const Camera* camera = Camera::main();
    // The scene must come first: it clears the buffers, fills the depth that world canvases are
    // tested against, and returns the matrix they share. The world pass also gathers the canvas
    // list that the screen pass reads.
    const glm::mat4 viewProj = scene_->draw(camera, width_, height_, stats_);
    ui_->drawWorldCanvases(viewProj, camera, stats_);
    ui_->drawScreenCanvases(viewProj, width_, height_, stats_);
}

void GlWindow::renderFrame() {
    applySettings();
    draw();
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
