#pragma once
// An engine-wide service (physics world, audio, UI, animation, renderer, input) created on first
// use through Engine::service<T>(). Each takes part in the frame phases it overrides.
namespace engine {

class Engine;

class Service {
public:
    explicit Service(Engine& engine) : engine_(engine) {}
    virtual ~Service() = default;
    Engine& engine() const { return engine_; }

    virtual void OnFrameBegin() {}           // phase 1: sample input
    virtual void OnFixedStep(double) {}      // phase 4, after FixedUpdate: step and deliver contacts
    virtual void OnAnimate(double) {}        // phase 7
    virtual void OnRender() {}               // phase 9
    virtual void OnFrameEnd() {}             // after deferred destructions
    virtual void OnSceneUnloaded() {}        // after the old scene's objects are gone

private:
    Engine& engine_;
};

}  // namespace engine
