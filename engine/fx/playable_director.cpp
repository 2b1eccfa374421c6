/*
 * Moves a playhead by each frame's delta and calls the signals it passes, in time order. update()
 * cuts the step into segments that end at the duration, and fire() runs the signals of one
 * segment. Play, pause, stop and seek change serial_, which is how fire() notices that a callback
 * altered playback and makes update() drop the rest of the frame.
 */
#include "engine/fx/playable_director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

void PlayableDirector::addSignal(double time, std::function<void()> callback) {
    auto& list = signals_.list;
    // upper_bound puts a new signal after those with an equal time, so ties fire in the order
    // added; fire() needs the sorted list to break early.
    auto pos = std::upper_bound(list.begin(), list.end(), time,
                                [](double t, const Signal& s) { return t < s.time; });
    list.insert(pos, Signal{time, std::move(callback)});
}

void PlayableDirector::play() {
    if (playing_) return;
    ++serial_;
    // Must be read before active_ is set. Resuming at 2.5 must not repeat a signal at 2.5 that has
    // already fired.
    fromStart_ = !active_ || time_ == 0;
    playing_ = true;
    active_ = true;
    played.raise(*this);
}

void PlayableDirector::pause() {
    if (!playing_) return;
    ++serial_;
    playing_ = false;
    paused.raise(*this);
}

void PlayableDirector::stop() {
    ++serial_;
    const bool was = active_;
    playing_ = false;
    active_ = false;
    time_ = 0;
    if (was) stopped.raise(*this);
}

void PlayableDirector::setTime(double t) {
    ++serial_;
    // t == t fails only for NaN, which becomes 0.
    time_ = std::clamp(t == t ? t : 0.0, 0.0, std::max(0.0, duration));
    fromStart_ = false;
}

void PlayableDirector::onEnable() {
    if (playOnAwake) play();
}

void PlayableDirector::onDisable() {
    if (active_) stop();
}

bool PlayableDirector::fire(double from, double to, bool includeFrom) {
    const unsigned serial = serial_;
    // Index loop and a re-check after each call: a callback may stop, seek or add signals.
    for (std::size_t i = 0; i < signals_.list.size(); ++i) {
        const double t = signals_.list[i].time;
        if (t > to) break;
        if (t < from || (t == from && !includeFrom)) continue;
        if (signals_.list[i].callback) signals_.list[i].callback();
        if (serial_ != serial || destroyed()) return false;
    }
    return true;
}

void PlayableDirector::update() {
    if (!playing_) return;
    const double dt = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime()
                                                                             : Time::deltaTime();
    if (!(dt > 0)) return;
    const double end = std::max(0.0, duration);
    double from = time_;
    double to = time_ + dt;
    bool includeFrom = fromStart_;
    fromStart_ = false;
    // A long frame may pass the end of a looping timeline several times; signals fire on each pass.
    for (int pass = 0; pass < 64; ++pass) {
        const double segEnd = std::min(to, end);
        time_ = segEnd;
        if (!fire(from, segEnd, includeFrom)) return;
        if (to < end) return;
        switch (extrapolationMode) {
            case DirectorWrapMode::Hold:
                time_ = end;
                return;
            case DirectorWrapMode::None:
                stop();
                return;
            case DirectorWrapMode::Loop:
                if (end <= 0) return;
                // With duration 2, time 1.5 and dt 3, the passes cover (1.5, 2], [0, 2] and [0,
                // 0.5].
                to -= end;
                from = 0;
                includeFrom = true;
                time_ = 0;
                break;
        }
    }
    time_ = std::fmod(to, end);
}

}  // namespace engine
