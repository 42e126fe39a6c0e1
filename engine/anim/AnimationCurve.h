#pragma once
// A float curve of keyframes, linearly interpolated and held flat beyond its ends. Clips use it
// for animated properties and root-motion velocities.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0.0f, value}}); }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0}, {t1, v1}}); }

    // Keys stay sorted by time; a key at an existing time replaces it.
    void AddKey(float time, float value);
    float Evaluate(float time) const;
    // The same value, starting the key search from `cursor` (the segment found last time, kept by
    // the caller per curve): a clip played forward finds its keys in a step or two.
    float Evaluate(float time, unsigned& cursor) const;
    // Integral of the curve between a and b (a <= b), exact for the piecewise-linear shape.
    float Integrate(float a, float b) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
