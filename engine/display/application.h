#pragma once
// The running program as the game sees it: quitting, and the frame-rate cap.
namespace engine {

class Application {
public:
    // Asks the main loop to end after this frame (the engine's quit request); nothing without an engine.
    static void quit();
    static bool quitRequested();
    // Frames per second the loop aims for; -1 leaves it to vsync or the platform.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace engine
