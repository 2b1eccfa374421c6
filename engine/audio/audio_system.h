#pragma once
// The audio clock and the sources it drives, advanced after late update; keeps a log of the calls
// sources received, which tests (and a future output backend) read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_service.h"
#include "engine/core/ref.h"

namespace engine {

class AudioSource;
struct AudioClip;

enum class AudioCallKind : std::uint8_t {
    Play = 0,
    PlayScheduled = 1,
    Start = 2,  // a scheduled play began (at its dsp time)
    Stop = 3,
    Pause = 4,
    UnPause = 5,
    OneShot = 6,
    End = 7,  // the clip reached its end and the source stopped
};

struct AudioCall {
    AudioCallKind kind;
    std::string clip;
    std::string source;  // the source's object name
    double dspTime;      // on the audio clock
    float gameTime;      // Time::time() when recorded
    float volume;        // the source's volume, or a one-shot's volume scale
};

class AudioSystem : public EngineService {
public:
    AudioSystem();

    // After the tweens, which may have moved volumes this frame.
    int order() const override { return 100; }
    void afterLateUpdate() override;

    // Seconds on the audio clock: unscaled frame time, summed as frames end.
    double dspTime() const { return dsp_; }

    // Oldest first; the oldest half is dropped when it grows past a few thousand entries.
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of that kind, for one clip name or for all when clip is empty.
    int countCalls(AudioCallKind kind, std::string_view clip = {}) const;

    // Used by the sources.
    void add(AudioSource& source);
    void record(AudioCallKind kind, const AudioSource& source, const AudioClip* clip, float volume,
                double dspTime);

private:
    double dsp_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<AudioCall> calls_;
};

class AudioSettings {
public:
    static double dspTime();
};

}  // namespace engine
