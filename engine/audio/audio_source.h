#pragma once
// A voice in the headless audio model: plays a clip on the audio clock (real time times pitch; the game's
// time scale does not slow it), loops or stops at the clip's end, and plays one-shots over it.
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Component {
public:
    HUERTO_COMPONENT(AudioSource)

    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; negative plays backwards
    bool loop = false;
    bool mute = false;          // keeps playing, silently
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully 3D
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;      // 0 most important .. 256 least
    float stereoPan = 0.0f;  // -1 left .. 1 right
    std::shared_ptr<AudioMixerGroup> outputMixerGroup;
    bool ignoreListenerPause = false;
    // Plays the clip each time the source becomes enabled and active.
    bool playOnAwake = true;

    // Playing or waiting for a scheduled start; false while paused by pause().
    bool isPlaying() const { return pb_.playing && !pb_.paused; }
    bool isPaused() const { return pb_.playing && pb_.paused; }
    bool isScheduled() const { return pb_.playing && pb_.scheduled; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(pb_.time); }
    void setTime(float seconds);
    int oneShotsPlaying() const { return static_cast<int>(pb_.oneShots.size()); }
    // What an output would apply: 0 when muted, else volume times the listener's volume.
    float effectiveVolume() const;

    // From the start of the clip. A disabled source or one without a clip does not play (with a warning).
    void play();
    // Stops the clip and the one-shots, back to time 0.
    void stop();
    void pause();
    void unPause();
    // Plays over whatever the source is playing; does not touch clip, time or isPlaying().
    void playOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    // Starts the clip when the audio clock (AudioSettings::dspTime) reaches dspTime.
    void playScheduled(double dspTime);

    // A temporary 3D source at position that destroys its object when the clip ends.
    static Ref<AudioSource> playClipAtPoint(AudioClipPtr clip, const glm::vec3& position,
                                            float volume = 1.0f);

    void onEnable() override;
    void onDisable() override;

    // Called by the audio system with each step of the audio clock.
    void advance(double from, double to, bool listenerPaused);

private:
    friend class AudioSystem;

    struct OneShot {
        AudioClipPtr clip;
        float volumeScale;
        double time;
    };
    // Playback state belongs to one source: a copy of the component starts silent.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }

        bool playing = false;
        bool paused = false;
        bool scheduled = false;
        bool registered = false;
        bool destroyWhenDone = false;
        double time = 0;
        double startAt = 0;
        std::vector<OneShot> oneShots;
    };

    void halt();
    bool canPlay(const char* what) const;

    Playback pb_;
};

}  // namespace engine
