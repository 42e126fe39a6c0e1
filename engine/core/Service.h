#pragma once
// An engine-wide service (physics world, audio, UI, animation, renderer, input) created on first
// use through Engine::service<T>(). Each takes part in the frame phases it overrides.
//
// Services run each phase in the order of their rank (lowest first), whatever order a scene
// happened to create them in, so the same objects behave the same in every scene. A service
// class names its rank as `static constexpr int kRank`; the ranks in use are listed here and in
// Engine.h beside the frame order. Two services never share a rank.
namespace engine {

class Engine;

namespace service_rank {
// Engine services.
constexpr int Input = 100;            // samples devices or the script before anyone reads them
constexpr int Screen = 110;           // size and dpi: no phases of its own
constexpr int Audio = 200;            // advances playback by the frame's real time
constexpr int UISystem = 300;         // pointer events from the sampled input; layout before drawing
constexpr int Physics = 400;          // steps the world and delivers contacts
constexpr int Navigation = 500;       // moves agents before animators read their speed
constexpr int AnimationSystem = 600;  // animators advance and deliver root motion
constexpr int RenderWorld = 700;      // particles advance before the frame is drawn
constexpr int Models = 710;           // loaded models: no phases of its own
// Add-ons and the game sit between the engine and the renderer.
constexpr int Plugin = 1000;
constexpr int Game = 2000;
// The runner's record of frame times: no phases of its own.
constexpr int FrameTimes = 8500;
// The window's renderer draws last, after every service has had its say.
constexpr int Renderer = 9000;
}  // namespace service_rank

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
    virtual void OnSceneLoaded() {}          // phase 2, after the new scene is built

private:
    Engine& engine_;
};

}  // namespace engine
