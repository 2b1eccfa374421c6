/*
 * Runs a single-layer state machine over a shared, read-only controller. setController copies the
 * parameter defaults into values_ and resolves the transitions' names to indices, and the setters
 * then change values_ through lookup, which also logs the call and warns about bad names. Once per
 * frame lateUpdate calls step, which advances the state's time, takes at most one transition whose
 * conditions hold, and then clears old triggers. values_ runs parallel to the controller's
 * parameters, so one index serves both.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/math_util.h"

namespace engine {

namespace {
constexpr std::size_t kMaxCalls = 512;

// Worded to follow "is not" in the warning that lookup builds.
const char* parameterKind(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Int:
            return "an int";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

// Without a current engine every frame is 0, so triggers do not lapse by age and stay set until a
// transition uses them or they are reset.
std::int64_t frameNow() {
    Engine* e = Engine::current();
    return e ? e->time().frameCount : 0;
}
}  // namespace

// The static empty vector gives the returned reference something to refer to when there is no
// controller.
const std::vector<AnimatorParameter>& Animator::parameters() const {
    static const std::vector<AnimatorParameter> none;
    return controller_ ? controller_->parameters : none;
}

// Everything tied to the old controller's indices is cleared before the new one is read. The call
// log and the names already warned about are kept, so a name reported under the old controller is
// not reported again.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    transitions_.clear();
    state_ = -1;
    normalizedTime_ = 0;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (const auto& p : c.parameters) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0, 0});
    // Names are resolved once here, so the per-frame checks compare indices.
    for (const auto& t : c.transitions) {
        Transition r{t.from.empty() ? -1 : c.findState(t.from),
                     c.findState(t.to),
                     {},
                     t.hasExitTime,
                     t.exitTime,
                     t.canTransitionToSelf};
        // An empty from means any state and is stored as -1, so a negative index is an error only
        // when a name was given. Dropping transitions with missing names lets holds and step index
        // states and parameters without checking.
        bool ok = r.to >= 0 && (t.from.empty() || r.from >= 0);
        for (const auto& cond : t.conditions) {
            const int p = c.findParameter(cond.parameter);
            if (p < 0) ok = false;
            r.conditions.push_back({cond.mode, p, cond.threshold});
        }
        if (!ok) {
            Log::warning("AnimatorController '" + c.name + "': transition " + t.from + " -> " + t.to +
                         " names a missing state or parameter; it is ignored");
            continue;
        }
        transitions_.push_back(std::move(r));
    }
    // An unknown default state falls back to the first state without a warning. A controller with
    // no states leaves state_ at -1, and step then only ages triggers.
    const int first = c.defaultState.empty() ? 0 : c.findState(c.defaultState);
    if (!c.states.empty()) enter(first >= 0 ? first : 0, 0);
}

bool Animator::hasParameter(std::string_view name, AnimatorParameterType type) const {
    return find(name, type) >= 0;
}

int Animator::find(std::string_view name, AnimatorParameterType type) const {
    if (!controller_) return -1;
    const int i = controller_->findParameter(name);
    return i >= 0 && controller_->parameters[static_cast<std::size_t>(i)].type == type ? i : -1;
}

// The name alone is the key, so a second problem with the same name, such as a wrong type after a
// missing state, stays silent.
void Animator::warnOnce(std::string_view name, const char* why) {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    const std::string owner = handle().isNull() ? std::string("?") : gameObject().name;
    Log::warning("Animator on '" + owner + "': '" + std::string(name) + "' " + why);
}

void Animator::record(AnimatorCallKind kind, std::string_view name, float value, bool known) {
    // Dropping the older half at once, 256 of 512 entries, avoids shifting the whole log on every
    // call once it is full.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back({kind, std::string(name), value, frameNow(), known});
}

// Shared by all the setters. The call is logged even when it is refused, with known false, and the
// two searches tell a missing name from one of the wrong type. Returns -1 in both cases.
int Animator::lookup(std::string_view name, AnimatorParameterType type, AnimatorCallKind kind, float value) {
    const int any = controller_ ? controller_->findParameter(name) : -1;
    const int i = find(name, type);
    record(kind, name, value, i >= 0);
    if (any < 0)
        warnOnce(name, "is not a parameter of the controller");
    else if (i < 0)
        warnOnce(name, (std::string("is not ") + parameterKind(type)).c_str());
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = lookup(name, AnimatorParameterType::Bool, AnimatorCallKind::SetBool, value ? 1.0f : 0.0f);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

// Triggers can be read as bools too, though setBool refuses them.
bool Animator::getBool(std::string_view name) const {
    int i = find(name, AnimatorParameterType::Bool);
    if (i < 0) i = find(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::setFloat(std::string_view name, float value) {
    const int i = lookup(name, AnimatorParameterType::Float, AnimatorCallKind::SetFloat, value);
    if (i < 0) return;
    Value& v = values_[static_cast<std::size_t>(i)];
    v.f = value;
    // A direct set ends any damping in progress; a leftover velocity would push the next damped
    // call off its course.
    v.velocity = 0;
}

void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    // The log gets the target value, not the smoothed one that the parameter takes this frame.
    const int i = lookup(name, AnimatorParameterType::Float, AnimatorCallKind::SetFloat, value);
    if (i < 0) return;
    Value& v = values_[static_cast<std::size_t>(i)];
    if (dampTime <= 0) {
        v.f = value;
        v.velocity = 0;
        return;
    }
    // v.velocity carries the motion over from one call to the next, so each float parameter has
    // its own damping state.
    v.f = smoothDamp(v.f, value, v.velocity, dampTime, deltaTime);
}

float Animator::getFloat(std::string_view name) const {
    const int i = find(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    const int i =
        lookup(name, AnimatorParameterType::Int, AnimatorCallKind::SetInteger, static_cast<float>(value));
    if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

int Animator::getInteger(std::string_view name) const {
    const int i = find(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

void Animator::setTrigger(std::string_view name) {
    const int i = lookup(name, AnimatorParameterType::Trigger, AnimatorCallKind::SetTrigger, 1.0f);
    if (i < 0) return;
    Value& v = values_[static_cast<std::size_t>(i)];
    v.b = true;
    // Setting a trigger again renews its life. Set in frame 10, it survives the step of frame 10,
    // since 10 < 10 is false, and is cleared at the end of the step of frame 11 if no transition
    // used it.
    v.setFrame = frameNow();
}

void Animator::resetTrigger(std::string_view name) {
    const int i = lookup(name, AnimatorParameterType::Trigger, AnimatorCallKind::ResetTrigger, 0.0f);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const int i = find(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

// Bypasses transitions: no conditions are checked and no triggers are used up. Playing the current
// state restarts it at normalizedTime.
void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    const int s = controller_ ? controller_->findState(stateName) : -1;
    record(AnimatorCallKind::Play, stateName, normalizedTime, s >= 0 && layer == 0);
    if (layer != 0) {
        warnOnce(stateName, "was asked for on a layer other than 0, which this animator does not have");
        return;
    }
    if (s < 0) {
        warnOnce(stateName, "is not a state of the controller");
        return;
    }
    enter(s, normalizedTime);
}

bool Animator::hasState(int layer, std::string_view stateName) const {
    return layer == 0 && controller_ && controller_->findState(stateName) >= 0;
}

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    // Another layer, no controller or no state gives a default info, whose empty name makes isName
    // false for every name.
    if (layer != 0 || !controller_ || state_ < 0) return info;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    info.name = s.name;
    info.normalizedTime = normalizedTime_;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

void Animator::enter(int state, float normalizedTime) {
    state_ = state;
    normalizedTime_ = normalizedTime;
}

// All conditions must hold, so a transition with neither conditions nor an exit time is taken at
// the first step. The time keeps growing past 1 in looping states as well, so an exit time stays
// satisfied once it is reached.
bool Animator::holds(const Transition& t) const {
    if (t.hasExitTime && normalizedTime_ < t.exitTime) return false;
    for (const Condition& c : t.conditions) {
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type =
            controller_->parameters[static_cast<std::size_t>(c.parameter)].type;
        const bool isFloat = type == AnimatorParameterType::Float;
        const float number = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = isFloat ? v.f != 0 : v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = isFloat ? v.f == 0 : !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = number != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::step(float dt) {
    const std::int64_t frame = frameNow();
    if (controller_ && state_ >= 0) {
        const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
        // A step of 0.5 s in a 2 s state at speed 1 adds 0.25. A state without length counts as
        // finished at once, so exit times up to 1 pass immediately.
        if (s.length > 0)
            normalizedTime_ += dt * speed * s.speed / s.length;
        else
            normalizedTime_ = 1;
        // Transitions are tried in the controller's order and the first that holds wins. One from
        // any state skips its own target unless it may re-enter it; otherwise a condition that
        // stays true would restart that state every frame.
        for (const Transition& t : transitions_) {
            const bool fromHere =
                t.from == state_ || (t.from < 0 && (t.to != state_ || t.canTransitionToSelf));
            if (!fromHere || !holds(t)) continue;
            // The transition reads its triggers, which uses them up.
            for (const Condition& c : t.conditions)
                if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger)
                    values_[static_cast<std::size_t>(c.parameter)].b = false;
            enter(t.to, 0);
            // Only one transition is taken per step, so a chain of states advances one link per
            // frame.
            break;
        }
    }
    // A trigger nothing used gets one more frame, then lapses.
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i].b && values_[i].setFrame < frame &&
            controller_->parameters[i].type == AnimatorParameterType::Trigger)
            values_[i].b = false;
}

void Animator::lateUpdate() {
    // Unscaled time keeps the animation running while the game's time scale is zero.
    step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
