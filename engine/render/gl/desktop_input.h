#pragma once
// Turns the window's SDL events into the engine's input model, through the calls the scripted device
// takes (via a replay recorder, so `--record` writes exactly what the device was fed). In touch mode the
// left mouse button is a finger on the on-screen controls.
#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

#include "engine/input/input_replay.h"
#include "engine/input/key_code.h"

namespace engine {

class ScriptedInput;

// The game's key for an SDL scancode, or nothing for keys the game does not know.
std::optional<KeyCode> keyFromScancode(SDL_Scancode code);

class DesktopInput {
public:
    static constexpr int kMouseFinger = 0;

    bool touchMode = false;

    // frame: the frame that will sample these events (the next one stepped).
    void handle(const SDL_Event& event, int windowHeight, std::int64_t frame, ScriptedInput& device);
    // Relative motion while the cursor is locked; the pointer then stays where it was.
    void setRelative(bool relative);
    const ReplayRecorder& recorder() const { return recorder_; }

private:
    void feed(ReplayEvent event, std::int64_t frame, ScriptedInput& device);

    ReplayRecorder recorder_;
    bool relative_ = false;
    bool fingerDown_ = false;
};

}  // namespace engine
