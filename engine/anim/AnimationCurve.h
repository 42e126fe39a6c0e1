#pragma once
// A float curve of keyframes, linearly interpolated and held flat beyond its ends. Clips use it
// for animated properties and root-motion velocities.
#include <cstddef>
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
    // the caller per curve): a clip played forward finds its keys in a step or two, and most
    // frames still inside the segment of the last, where the value comes without a search.
    float Evaluate(float time, unsigned& cursor) const {
        if (size_t(cursor) + 1 < keys_.size()) {
            const Keyframe& a = keys_[cursor];
            const Keyframe& b = keys_[cursor + 1];
            if (a.time <= time && time < b.time && time > keys_.front().time && time < keys_.back().time)
                return Between(a, b, time);
        }
        return Search(time, cursor);
    }
    // Integral of the curve between a and b (a <= b), exact for the piecewise-linear shape.
    float Integrate(float a, float b) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    float Search(float time, unsigned& cursor) const;
    static float Between(const Keyframe& a, const Keyframe& b, float t) {
        const float span = b.time - a.time;
        const float u = span > 0.0f ? (t - a.time) / span : 0.0f;
        return a.value + (b.value - a.value) * u;
    }
    std::vector<Keyframe> keys_;
};

}  // namespace engine
