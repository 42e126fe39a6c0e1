#pragma once
// An emitter, modelled by how many particles live and when (the renderer draws them later).
// Play starts emitting rateOverTime particles a second after startDelay, for `duration` seconds,
// again and again when looping; each particle lives startLifetime seconds. A system that ends by
// itself stays playing until its last particle dies. Stop ends emission at once (isPlaying turns
// false); the particles already out live on unless cleared. Runs on scaled time unless
// useUnscaledTime; Play and Stop reach child systems too unless told otherwise. Disabling the
// system or its object stops and clears it; playOnAwake plays it whenever it is enabled.
//
// How the particles look and move is for the renderer, which gives each a place and a velocity
// (leaving the emitter along its forward within shapeAngle, from inside shapeRadius), pulls it by
// gravity × gravityModifier, slows it by drag, and sizes and colours it over its life:
// size = startSize × mix(sizeOverLifetime.x, sizeOverLifetime.y, t) and colour = startColor ×
// mix(colorOverLifetimeStart, colorOverLifetimeEnd, t), t going from 0 at birth to 1 at death.
// Additive particles glow (flashes, sparks, fire); alpha-blended ones cover (smoke, dust).
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleBlend { Additive, Alpha };

class ParticleSystem : public Behaviour {
    ENGINE_TYPE(ParticleSystem)
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    // Particles leave along the emitter's forward within this many degrees; 180 sends them all
    // round (a burst).
    float shapeAngle = 25.0f;
    glm::vec4 startColor{1.0f};
    float rateOverTime = 10.0f;
    bool emissionEnabled = true;
    int maxParticles = 1000;
    bool useUnscaledTime = false;

    ParticleBlend blend = ParticleBlend::Additive;
    glm::vec2 sizeOverLifetime{0.6f, 1.4f};
    glm::vec4 colorOverLifetimeStart{1.0f};
    glm::vec4 colorOverLifetimeEnd{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;       // negative rises (smoke)
    float drag = 0.0f;                  // per second
    float shapeRadius = 0.0f;           // metres
    float startSpeedRandomness = 0.0f;  // 0..1: speed in [startSpeed × (1 − this), startSpeed]
    float startSizeRandomness = 0.0f;   // 0..1: size in [startSize × (1 − this), startSize]

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior how = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Adds particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Advances by dt seconds (the render phase does this every frame).
    void Simulate(double dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    int particleCount() const { return static_cast<int>(lives_.size()); }
    // Particles ever emitted: tells a renderer which of the live ones are new even when the count
    // stayed the same (cleared and emitted again in one frame).
    long long emittedCount() const { return emitted_; }
    // Seconds into the current cycle.
    double time() const;

protected:
    void OnAttached() override;
    void OnDetached() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn fn);
    std::vector<double> lives_;  // remaining seconds of each particle
    double elapsed_ = 0;
    double emitCarry_ = 0;
    long long emitted_ = 0;
    bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace engine
