#pragma once
// Frame time. Scaled time stands still while timeScale is 0; real time always runs. In the
// headless runner real time is the virtual clock, so every run is repeatable.
namespace engine {

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;  // a long hitch runs at most this much physics
    // Comparisons against due times forgive rounding of summed frame steps.
    static constexpr double kEpsilon = 1e-6;

    double time() const { return time_; }
    // Inside FixedUpdate this is the fixed step, as callers of physics code expect.
    double deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    double fixedDeltaTime() const { return kFixedDeltaTime; }
    double fixedTime() const { return fixedTime_; }
    long frameCount() const { return frameCount_; }
    double timeScale() const { return timeScale_; }
    void set_timeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;
    double time_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0, realtime_ = 0, fixedTime_ = 0;
    double timeScale_ = 1, accumulator_ = 0;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
