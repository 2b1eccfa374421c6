#pragma once
// Drives one animated object from its controller: parameter values the game sets, the current state on
// layer 0 and its normalized time, and transitions taken as parameters allow. Keeps a log of what was set.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

// name views the controller's state name: valid while the animator keeps that controller.
struct AnimatorStateInfo {
    std::string_view name;     // empty without a controller or state
    float normalizedTime = 0;  // 0 at the start, 1 at the end of one pass; keeps growing past 1
    float length = 0;          // seconds of the clip
    float speed = 1;
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

enum class AnimatorCallKind : std::uint8_t { SetBool, SetFloat, SetInteger, SetTrigger, ResetTrigger, Play };

struct AnimatorCall {
    AnimatorCallKind kind;
    std::string name;  // parameter or state
    float value;       // bools and triggers as 0 / 1
    std::int64_t frame;
    bool known;  // false when the controller has no such parameter or state
};

class Animator : public Component {
public:
    HUERTO_COMPONENT(Animator)

    float speed = 1.0f;  // playback speed of every state
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Resets the parameters to their defaults and enters the default state.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // The controller's parameters (empty without one).
    const std::vector<AnimatorParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }
    bool hasParameter(std::string_view name, AnimatorParameterType type) const;

    // A missing parameter, or one of another type, is ignored with one warning per name.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    // Moves toward value as a critically damped spring that settles in about dampTime seconds; call it
    // every frame with that frame's time.
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    // A trigger stays set until a transition consumes it, or until the end of the frame after the one it
    // was set in.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    // Enters a state at once (layer 0 only). An unknown state is ignored with a warning.
    void play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    bool hasState(int layer, std::string_view stateName) const;
    AnimatorStateInfo getCurrentStateInfo(int layer) const;

    // Oldest first; only the most recent few hundred are kept.
    const std::vector<AnimatorCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // After the game's late updates, so states follow what was set this frame.
    int executionOrder() const override { return 10000; }
    void lateUpdate() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;         // damping state
        std::int64_t setFrame = 0;  // triggers
    };
    struct Condition {
        AnimatorConditionMode mode;
        int parameter;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };

    int lookup(std::string_view name, AnimatorParameterType type, AnimatorCallKind kind, float value);
    int find(std::string_view name, AnimatorParameterType type) const;
    void warnOnce(std::string_view name, const char* why);
    void record(AnimatorCallKind kind, std::string_view name, float value, bool known);
    bool holds(const Transition& t) const;
    void enter(int state, float normalizedTime);
    void step(float dt);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<Transition> transitions_;
    int state_ = -1;
    float normalizedTime_ = 0;
    std::vector<AnimatorCall> calls_;
    std::vector<std::string> warned_;
};

}  // namespace engine
