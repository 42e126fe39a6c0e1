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
    unsigned cursor = 0;
    return Evaluate(t, cursor);
}

float AnimationCurve::Search(float t, unsigned& cursor) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Keys have distinct, rising times: the segment runs from the last key at or before t to the
    // next. Played forward, the cursor's segment or one a step or two on holds it.
    auto later = [](float v, const Keyframe& k) { return v < k.time; };
    const auto first = keys_.begin();
    size_t lo = cursor < keys_.size() - 1 ? cursor : 0;
    if (keys_[lo].time <= t) {
        for (int step = 0; step < 4 && keys_[lo + 1].time <= t; ++step) ++lo;
        if (keys_[lo + 1].time <= t)
            lo = static_cast<size_t>(std::upper_bound(first + static_cast<long>(lo), keys_.end(), t, later) - first) - 1;
    } else {  // back before it (a loop came round)
        lo = static_cast<size_t>(std::upper_bound(first, first + static_cast<long>(lo) + 1, t, later) - first) - 1;
    }
    cursor = static_cast<unsigned>(lo);
    return Between(keys_[lo], keys_[lo + 1], t);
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
