#pragma once
// An emitter, modelled by how many particles live and when (the renderer draws them later).
// Play starts emitting rateOverTime particles a second after startDelay, for `duration` seconds,
// again and again when looping; each particle lives startLifetime seconds. A system that ends by
// itself stays playing until its last particle dies. Stop ends emission at once (isPlaying turns
// false); the particles already out live on unless cleared. Runs on scaled time unless
// useUnscaledTime; Play and Stop reach child systems too unless told otherwise. Disabling the
// system or its object stops and clears it; playOnAwake plays it whenever it is enabled.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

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
    bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace engine
