#pragma once
// Plays a timeline of a given duration and calls back at signal times along it (cutscenes, intros).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 0, UnscaledGameTime = 1 };
enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector : public Component {
public:
    HUERTO_COMPONENT(PlayableDirector)

    double duration = 0;  // seconds
    bool playOnAwake = true;
    // None: stops at the end (time back to 0, stopped raised). Hold: stays on the last moment, playing.
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;

    Event<PlayableDirector&> played;
    Event<PlayableDirector&> paused;
    Event<PlayableDirector&> stopped;

    // Signals fire once each time the playhead passes their time while playing (not when set by setTime).
    // Copies of the component start without signals: the callbacks belong to their owner.
    void addSignal(double time, std::function<void()> callback);
    void clearSignals() { signals_.list.clear(); }
    int signalCount() const { return static_cast<int>(signals_.list.size()); }

    // From the current time (0 after a stop); resumes a paused director.
    void play();
    void pause();
    void resume() { play(); }
    // Back to time 0; raises stopped if it was playing or paused.
    void stop();
    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
    double time() const { return time_; }
    void setTime(double t);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Signal {
        double time;
        std::function<void()> callback;
    };
    struct Signals {
        Signals() = default;
        Signals(const Signals&) {}
        Signals& operator=(const Signals&) { return *this; }
        std::vector<Signal> list;
    };

    // Fires signals in (from, to], or [from, to] at the first step after play from the start.
    bool fire(double from, double to, bool includeFrom);

    Signals signals_;
    double time_ = 0;
    bool playing_ = false;
    bool active_ = false;  // played and not stopped since
    bool fromStart_ = false;
    unsigned serial_ = 0;  // changes on every play, stop, pause and setTime
};

}  // namespace engine
