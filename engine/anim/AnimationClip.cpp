/*
 * Does the time arithmetic of a clip for the players. WrapTime turns running playback time into a
 * time inside the clip, RootMotion integrates the velocity curves over a stretch that may span
 * several loops, and RootVelocity samples them at one moment. The authoring calls return the clip
 * itself, so they can be chained.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

// A second curve for the same path and property replaces the first, so a clip built this way names
// each property once, as the animator's sampling expects.
AnimationClip& AnimationClip::SetCurve(const std::string& path, const std::string& property, AnimationCurve c) {
    for (auto& pc : curves)
        if (pc.path == path && pc.property == property) {
            pc.curve = std::move(c);
            return *this;
        }
    curves.push_back({path, property, std::move(c)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, const std::string& function, Value parameter) {
    events.push_back({time, function, std::move(parameter)});
    return *this;
}

AnimationClip& AnimationClip::SetRootMotion(const glm::vec3& v, float yaw) {
    rootVelocityX = AnimationCurve::Constant(v.x);
    rootVelocityY = AnimationCurve::Constant(v.y);
    rootVelocityZ = AnimationCurve::Constant(v.z);
    rootAngularVelocityY = AnimationCurve::Constant(yaw);
    return *this;
}

float AnimationClip::WrapTime(float t) const {
    // Also keeps fmod below from dividing by zero.
    if (length <= 0.0f) return 0.0f;
    switch (wrapMode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of t, so -0.5 in a clip of length 2 comes out as -0.5 and is
            // moved up to 1.5.
            float r = std::fmod(t, length);
            return r < 0 ? r + length : r;
        }
        case WrapMode::PingPong: {
            // One period is there and back. With length 2, time 3 is on the way back and gives 4 -
            // 3 = 1, while time 5 wraps to 1 on the way out.
            float r = std::fmod(t, 2.0f * length);
            if (r < 0) r += 2.0f * length;
            return r > length ? 2.0f * length - r : r;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return t < 0 ? 0.0f : (t > length ? length : t);
}

namespace {
// Integral of a curve over unwrapped clip time, following the wrap of a looping clip.
float IntegrateWrapped(const AnimationCurve& c, const AnimationClip& clip, float t0, float t1) {
    if (c.empty() || t1 <= t0) return 0.0f;
    const float L = clip.length;
    if (L <= 0.0f) return 0.0f;
    if (!clip.looping()) {
        // Past the end the pose is held: no further motion.
        float a = std::max(0.0f, std::min(t0, L)), b = std::max(0.0f, std::min(t1, L));
        return c.Integrate(a, b);
    }
    // Whole loops plus the partial ends. Ping-pong plays the same velocities back and forth.
    float sum = 0.0f;
    // Reused for each whole loop. With length 2, going from 1.5 to 4.5 adds the piece 1.5 to 2,
    // one full loop, then the piece 0 to 0.5.
    float full = c.Integrate(0.0f, L);
    float cycleStart = std::floor(t0 / L) * L;
    float t = t0;
    int guard = 0;
    while (t < t1 && guard++ < 100000) {
        float cycleEnd = cycleStart + L;
        float end = std::min(t1, cycleEnd);
        if (t == cycleStart && end == cycleEnd)
            sum += full;
        else
            sum += c.Integrate(t - cycleStart, end - cycleStart);
        t = end;
        cycleStart = cycleEnd;
    }
    return sum;
}
}  // namespace

void AnimationClip::RootMotion(float t0, float t1, glm::vec3& d, float& yaw) const {
    d = glm::vec3(IntegrateWrapped(rootVelocityX, *this, t0, t1), IntegrateWrapped(rootVelocityY, *this, t0, t1),
                  IntegrateWrapped(rootVelocityZ, *this, t0, t1));
    yaw = IntegrateWrapped(rootAngularVelocityY, *this, t0, t1);
}

glm::vec3 AnimationClip::RootVelocity(float t) const {
    // Outside a clip that does not loop the pose is held, so the velocity is zero, in step with
    // the clamping in IntegrateWrapped.
    if (!looping() && (t < 0 || t > length)) return glm::vec3(0.0f);
    float w = WrapTime(t);
    return glm::vec3(rootVelocityX.Evaluate(w), rootVelocityY.Evaluate(w), rootVelocityZ.Evaluate(w));
}

}  // namespace engine
