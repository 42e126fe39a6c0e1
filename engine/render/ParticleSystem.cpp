/*
 * Keeps each particle as nothing but its remaining seconds, and drives emission from the time
 * elapsed since Play. Three flags carry the state: playing, emitting and paused. Play, Stop and
 * Pause set them, while Simulate ages particles, emits new ones through Emit and clears the flags
 * once a run has finished.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/RenderWorld.h"

namespace engine {

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::OnAttached() { engine().service<RenderWorld>().Register(this); }

void ParticleSystem::OnDetached() {
    if (auto* w = engine().findService<RenderWorld>()) w->Unregister(this);
}

void ParticleSystem::OnEnable() {
    // Without children, because each child system has its own playOnAwake to obey.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    paused_ = false;
}

// A paused system resumes where it was, keeping its elapsed time and carry; one already playing is
// left alone, so repeated calls do not restart it.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {
            p.paused_ = false;
            p.playing_ = true;
            return;
        }
        if (p.playing_) return;
        p.playing_ = p.emitting_ = true;
        p.elapsed_ = 0;
        p.emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior how) {
    ForSelfAndChildren(withChildren, [how](ParticleSystem& p) {
        p.playing_ = p.emitting_ = p.paused_ = false;
        if (how == ParticleStopBehavior::StopEmittingAndClear) p.lives_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.playing_ || !p.lives_.empty()) {
            p.paused_ = true;
            p.playing_ = false;
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.lives_.clear(); });
}

void ParticleSystem::Emit(int count) {
    // With maxParticles 1000 and 990 alive, Emit(25) adds 10. Room is floored at zero because
    // maxParticles may be lowered below the live count, and a negative count adds none.
    const int room = std::max(0, maxParticles - particleCount());
    const int n = std::clamp(count, 0, room);
    lives_.insert(lives_.end(), static_cast<size_t>(n), std::max(0.0, static_cast<double>(startLifetime)));
    emitted_ += n;
}

// With no delay and a duration of 5, 12 elapsed seconds give 2 when looping and 5 when not.
double ParticleSystem::time() const {
    const double t = std::max(0.0, elapsed_ - startDelay);
    if (duration <= 0) return 0;
    const double d = duration;
    if (!loop) return std::min(t, d);
    // Summed frame steps land a hair short of a whole cycle; that is the cycle's start.
    const double r = std::fmod(t, d);
    return d - r < Time::kEpsilon ? 0.0 : r;
}

void ParticleSystem::Simulate(double dt) {
    if (paused_ || dt <= 0) return;
    // Ageing comes before emission, so particles born in this step keep their full lifetime.
    for (double& l : lives_) l -= dt;
    std::erase_if(lives_, [](double l) { return l <= Time::kEpsilon; });
    if (!playing_) return;

    const double before = elapsed_;
    elapsed_ += dt;
    if (emitting_) {
        // Emission covers the part of this step inside the emitting window.
        const double start = startDelay;
        const double end = loop ? INFINITY : startDelay + std::max(0.0f, duration);
        // With a delay of 1, a step from 0.9 to 1.1 counts only 0.1 seconds. Outside the window
        // the difference is negative and becomes zero.
        const double active = std::max(0.0, std::min(elapsed_, end) - std::max(before, start));
        if (emissionEnabled && rateOverTime > 0) {
            // The fraction carries over between frames: at 10 a second and 0.016 second steps,
            // each adds 0.16, and the seventh reaches 1.12, emitting one and keeping 0.12.
            emitCarry_ += rateOverTime * active;
            // The small addend lets a sum a hair under a whole number count as whole; the floor at
            // zero below then absorbs the tiny negative remainder.
            const double n = std::floor(emitCarry_ + 1e-9);
            emitCarry_ = std::max(0.0, emitCarry_ - n);
            Emit(static_cast<int>(n));
        }
        if (!loop && elapsed_ + Time::kEpsilon >= end) emitting_ = false;
    }
    if (!emitting_ && lives_.empty()) playing_ = false;
}

}  // namespace engine
