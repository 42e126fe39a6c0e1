#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k.time, k.value);
}

void AnimationCurve::AddKey(float time, float value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == time)
        it->value = value;
    else
        keys_.insert(it, Keyframe{time, value});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float u = span > 0.0f ? (t - lo->time) / span : 0.0f;
    return lo->value + (hi->value - lo->value) * u;
}

float AnimationCurve::Integrate(float a, float b) const {
    if (keys_.empty() || b <= a) return 0.0f;
    // Trapezoids between the breakpoints inside [a, b]; the shape is linear in between.
    float sum = 0.0f;
    float prevT = a;
    float prevV = Evaluate(a);
    for (const Keyframe& k : keys_) {
        if (k.time <= a) continue;
        if (k.time >= b) break;
        sum += 0.5f * (prevV + k.value) * (k.time - prevT);
        prevT = k.time;
        prevV = k.value;
    }
    sum += 0.5f * (prevV + Evaluate(b)) * (b - prevT);
    return sum;
}

}  // namespace engine
