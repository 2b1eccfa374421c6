#pragma once
// The cameras' view of the settings file: the look sensitivity it asks for, read through the one settings
// record, and a check of the file's write time once a second so a change made while playing is followed.
#include <chrono>
#include <optional>

class LectorDeSensibilidad {
public:
    static constexpr float FileCheckInterval = 1;  // seconds of unscaled time

    // The sensitivity in [min, max] the file's sensitivity01 maps to (clamped to [0, 1] first), or
    // nullopt when the file is missing, unreadable, malformed or its sensitivity is not a finite number.
    static std::optional<float> Leer(float min, float max);
    // Advances the check timer by dt; once per interval, when the file's write time changed, reads it.
    std::optional<float> Revisar(float dt, float min, float max);

private:
    float timer_ = 0;
    std::optional<std::chrono::system_clock::time_point> writeTime_;
};
