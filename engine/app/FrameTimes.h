#pragma once
// Real frame durations of a run, for the end-of-run report and the --frame-log file: the time
// from the start of a frame's work (events, the engine's step, drawing, the buffer swap) to its
// end, without the pause that paces frames to 60 a second, so a hitch shows as it happened.
//
// Each scene load is reported on its own with its worst frame: a load's frames are those while
// the next scene is on its way (a background load's prepare steps, or the frame that asked for a
// load), the frame it takes over in, and the kLoadFramesAfter frames after (its first draws).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Service.h"

namespace engine::app {

class FrameTimes : public Service {
public:
    static constexpr int kRank = service_rank::FrameTimes;
    static constexpr long kLoadFramesAfter = 59;  // with the frame it takes over in: a second at 60 Hz
    explicit FrameTimes(Engine& engine) : Service(engine) {}

    // One line per frame from now on: "FRAME MILLISECONDS SCENE held=N". False when it cannot be
    // opened.
    bool OpenLog(const std::string& path);

    // The frame just ended: its work took `ms`; `scene` is the active scene; `heldBack` draws
    // waited for their shaders (drawn in a later frame; ShaderWarmer).
    void Record(double ms, const std::string& scene, int heldBack = 0);
    void OnSceneLoaded() override { sceneLoaded_ = true; }

    size_t count() const { return times_.size(); }

    struct Load {
        std::string scene;   // the scene loaded
        double worst = 0;    // its worst frame, ms
        long worstFrame = -1;
        long frames = 0;     // frames counted in it
        long after = -1;     // frames since it took over; -1 while on its way
        long framesHeld = 0; // frames in it with draws held back
    };
    // Every scene load so far, the one under way included.
    std::vector<Load> loads() const;

    // median, p95, p99 and worst in milliseconds, with the worst frame's number and scene, and how
    // many frames held draws back ("framesHeldBack", also per load); each
    // scene load's worst frame ("loads") and the worst of them ("worstLoad", "worstLoadScene").
    nlohmann::json Report() const;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::vector<double> times_;
    double worst_ = 0;
    long worstFrame_ = -1;
    std::string worstScene_;
    long framesHeld_ = 0;
    std::unique_ptr<std::FILE, Closer> log_;
    bool sceneLoaded_ = false;  // during the frame being recorded
    std::vector<Load> loads_;
    std::optional<Load> load_;  // the one under way
};

}  // namespace engine::app
