#pragma once
// A value over time made of keys joined by cubic Hermite segments, for authored ramps (falloffs, fades,
// recoil).
#include <initializer_list>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time). An infinite tangent on either side of a segment
// holds the left key's value across it, as a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Flat tangents at both ends: starts and ends at rest.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // The same value everywhere.
    static AnimationCurve constant(float t0, float t1, float value);

    // Empty: 0. One key: its value. Before the first or after the last key: that key's value.
    float evaluate(float t) const;

    // Keeps keys ordered by time; a key at an existing time goes after the ones already there.
    // Returns the new key's index.
    int addKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
