// Feeds arbitrary bytes to the input replay parser, and plays whatever parses into a device.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input_replay.h"
#include "engine/input/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto replay = engine::InputReplay::parse(text, &error);
    if (!replay) return 0;
    // A parsed replay must play without a refusal.
    engine::ScriptedInput device;
    engine::InputState state;
    engine::ReplayPlayer player(std::move(*replay));
    for (int frames = 0; !player.finished() && frames < 100000; ++frames) {
        if (player.advance(device) != 0) __builtin_trap();
        device.sample(state);
    }
    return 0;
}
