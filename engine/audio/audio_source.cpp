/*
 * Keeps a source's playback state and moves it along the audio clock. The play calls register the
 * source with AudioSystem and set the state in pb_; the system then calls advance with each clock
 * step, which moves the one-shots and the main clip and handles scheduled starts, loops and ends.
 * Changes of state are recorded in the system's call log. Disabling the source stops it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
AudioSystem& audio() { return Engine::get().service<AudioSystem>(); }
}  // namespace

float AudioSource::effectiveVolume() const { return mute ? 0.0f : volume * AudioListener::volume(); }

void AudioSource::setTime(float seconds) {
    const double len = clip ? clip->length : 0.0;
    // NaN becomes 0. Without a clip the upper bound is 0, so the time can only be 0.
    pb_.time = std::clamp<double>(seconds == seconds ? seconds : 0.0f, 0.0, len);
}

bool AudioSource::canPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::warning(std::string("AudioSource on '") + gameObject().name + "': cannot " + what +
                     " while disabled or inactive");
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!clip) {
        Log::warning("AudioSource on '" + gameObject().name + "': play without a clip");
        return;
    }
    AudioSystem& sys = audio();
    sys.add(*this);
    pb_.playing = true;
    pb_.paused = false;
    pb_.scheduled = false;
    // Backwards playback starts at the end; from 0 it would count as finished on the first step.
    pb_.time = pitch < 0 ? clip->length : 0.0;
    sys.record(AudioCallKind::Play, *this, clip.get(), volume, sys.dspTime());
}

void AudioSource::playScheduled(double dspTime) {
    if (!canPlay("play")) return;
    if (!clip) {
        Log::warning("AudioSource on '" + gameObject().name + "': playScheduled without a clip");
        return;
    }
    AudioSystem& sys = audio();
    sys.add(*this);
    pb_.playing = true;
    pb_.paused = false;
    pb_.scheduled = true;
    pb_.startAt = dspTime;
    pb_.time = pitch < 0 ? clip->length : 0.0;
    sys.record(AudioCallKind::PlayScheduled, *this, clip.get(), volume, dspTime);
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (!oneShot) {
        Log::warning("AudioSource on '" + gameObject().name + "': playOneShot without a clip");
        return;
    }
    AudioSystem& sys = audio();
    sys.add(*this);
    // Recorded before the push below, which moves the clip pointer away.
    sys.record(AudioCallKind::OneShot, *this, oneShot.get(), volumeScale, sys.dspTime());
    pb_.oneShots.push_back({std::move(oneShot), volumeScale, 0.0});
}

void AudioSource::stop() {
    // This may run with no engine or audio system present; the log entry is then skipped, but the
    // state is still cleared.
    if (Engine* e = Engine::current(); e && e->findService<AudioSystem>())
        audio().record(AudioCallKind::Stop, *this, clip.get(), volume, audio().dspTime());
    pb_.playing = pb_.paused = pb_.scheduled = false;
    pb_.time = 0;
    pb_.oneShots.clear();
}

void AudioSource::halt() {
    // An idle source is left alone, so disabling it adds no Stop to the log.
    if (pb_.playing || !pb_.oneShots.empty()) stop();
}

void AudioSource::pause() {
    if (!pb_.playing || pb_.paused) return;
    pb_.paused = true;
    audio().record(AudioCallKind::Pause, *this, clip.get(), volume, audio().dspTime());
}

void AudioSource::unPause() {
    if (!pb_.playing || !pb_.paused) return;
    pb_.paused = false;
    audio().record(AudioCallKind::UnPause, *this, clip.get(), volume, audio().dspTime());
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { halt(); }

void AudioSource::advance(double from, double to, bool listenerPaused) {
    if (listenerPaused && !ignoreListenerPause) return;
    if (pb_.paused || !(to > from)) return;
    const double span = to - from;
    const double rate = pitch;

    if (!pb_.oneShots.empty()) {
        auto& shots = pb_.oneShots;
        for (std::size_t i = 0; i < shots.size();) {
            shots[i].time += span * std::abs(rate);
            if (shots[i].time >= shots[i].clip->length) {
                // The last one-shot fills the gap, so i stays put to check it next; order is not
                // kept.
                shots[i] = std::move(shots.back());
                shots.pop_back();
            } else {
                ++i;
            }
        }
    }
    if (pb_.playing) {
        double run = span;
        if (pb_.scheduled) {
            if (to < pb_.startAt) return;
            // Only the part of the step after the start counts: from 10.0 to 10.1 with startAt
            // 10.04, the clip runs 0.06 s. A start that passed while the source was held gets the
            // whole step and is recorded at from.
            run = std::min(span, to - pb_.startAt);
            pb_.scheduled = false;
            audio().record(AudioCallKind::Start, *this, clip.get(), volume, std::max(from, pb_.startAt));
        }
        const double len = clip ? clip->length : 0.0;
        pb_.time += run * rate;
        const bool pastEnd = rate >= 0 ? pb_.time >= len : pb_.time <= 0;
        // Pitch 0 holds the clip in place, and would divide by zero below.
        if (pastEnd && rate != 0) {
            if (loop && len > 0) {
                // Keeps the overshoot: with length 2, a time of 2.3 wraps to 0.3; backwards, -0.3
                // survives fmod and becomes 1.7.
                pb_.time = std::fmod(pb_.time, len);
                if (pb_.time < 0) pb_.time += len;
            } else {
                // When exactly, within this step, the clip ran out.
                const double over = rate > 0 ? pb_.time - len : -pb_.time;
                pb_.playing = false;
                pb_.time = 0;
                // The overshoot is in clip seconds, so dividing by the rate gives clock seconds:
                // at pitch 2, 0.1 past the end means the clip ended 0.05 s before to.
                audio().record(AudioCallKind::End, *this, clip.get(), volume, to - over / std::abs(rate));
            }
        }
    }
    if (pb_.destroyWhenDone && !pb_.playing && pb_.oneShots.empty()) destroy(gameObject());
}

Ref<AudioSource> AudioSource::playClipAtPoint(AudioClipPtr clip, const glm::vec3& position, float volume) {
    if (!clip) {
        Log::warning("AudioSource::playClipAtPoint without a clip");
        return nullptr;
    }
    GameObject& go = GameObject::create("One shot audio");
    go.transform().setPosition(position);
    // The source has no clip yet when it is enabled here, so playOnAwake does nothing and the
    // explicit play below is the only start.
    auto& source = go.addComponent<AudioSource>();
    source.clip = std::move(clip);
    source.volume = volume;
    source.spatialBlend = 1.0f;
    source.pb_.destroyWhenDone = true;
    source.play();
    return Ref<AudioSource>(source);
}

}  // namespace engine
