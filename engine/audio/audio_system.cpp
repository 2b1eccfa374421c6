/*
 * Follows the engine's unscaled time as the audio clock and steps the registered sources along it.
 * Sources join through add when played and stay until a frame finds them disabled or gone, even if
 * silent. Their calls go into a bounded log that countCalls searches.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr std::size_t kMaxCalls = 4096;
}

// Starts at the current time, so the first step does not cover time from before the system
// existed.
AudioSystem::AudioSystem() : dsp_(Engine::get().time().unscaledTime) {}

void AudioSystem::afterLateUpdate() {
    const double from = dsp_;
    // Taken from the engine's unscaled clock rather than summed here, so it never drifts from it.
    dsp_ = std::max(dsp_, Engine::get().time().unscaledTime);
    const bool paused = AudioListener::pause();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].get();
        if (!s || !s->isActiveAndEnabled()) continue;
        s->advance(from, dsp_, paused);
    }
    // Disabled sources leave the list; enabling one adds it again.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const Ref<AudioSource>& r) {
                                      AudioSource* s = r.get();
                                      if (s && s->isActiveAndEnabled()) return false;
                                      // Without this, add would ignore the source when it plays
                                      // again.
                                      if (s) s->pb_.registered = false;
                                      return true;
                                  }),
                   sources_.end());
}

void AudioSystem::add(AudioSource& source) {
    // A second entry would advance the source twice per frame.
    if (source.pb_.registered) return;
    source.pb_.registered = true;
    sources_.emplace_back(source);
}

void AudioSystem::record(AudioCallKind kind, const AudioSource& source, const AudioClip* clip, float volume,
                         double dspTime) {
    // At 4096 entries the oldest 2048 go in one block, so the shift happens once per 2048 calls
    // rather than on each; countCalls sees only what is left.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(
        {kind, clip ? clip->name : std::string(), source.gameObject().name, dspTime, Time::time(), volume});
}

int AudioSystem::countCalls(AudioCallKind kind, std::string_view clip) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const AudioCall& c) {
        return c.kind == kind && (clip.empty() || c.clip == clip);
    }));
}

double AudioSettings::dspTime() { return Engine::get().service<AudioSystem>().dspTime(); }

}  // namespace engine
