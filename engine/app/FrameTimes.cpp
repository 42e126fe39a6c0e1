/*
 * Collects how long each frame took, groups frames into scene loads and sums both up as JSON.
 * OnSceneLoaded only raises a flag; the Record call that ends the same frame reads and clears it,
 * so Record has to run once per frame, after the engine's step. The load under way sits in load_
 * and moves to loads_ when its frames are complete. Report sorts a copy of the times, so it can be
 * called in mid-run.
 */
#include "engine/app/FrameTimes.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine::app {

bool FrameTimes::OpenLog(const std::string& path) {
    log_.reset(std::fopen(path.c_str(), "w"));
    return log_ != nullptr;
}

void FrameTimes::Record(double ms, const std::string& scene, int heldBack) {
    times_.push_back(ms);
    if (heldBack > 0) ++framesHeld_;
    const long frame = static_cast<long>(times_.size()) - 1;
    if (times_.size() == 1 || ms > worst_) {
        worst_ = ms;
        worstScene_ = scene;
        worstFrame_ = frame;
    }
    if (log_) {
        std::fprintf(log_.get(), "%ld %.3f %s held=%d\n", frame, ms, scene.c_str(), heldBack);
        std::fflush(log_.get());  // a line a frame, readable while the game runs
    }

    const bool onItsWay = engine().scenes().loading();
    // A second scene taking over closes the previous load before this frame is counted, so the
    // frame goes to the new load alone.
    if (sceneLoaded_ && load_ && load_->after >= 0) {
        loads_.push_back(*load_);  // a load that came before the last one's second was over
        load_.reset();
    }
    if (!load_ && (onItsWay || sceneLoaded_)) load_ = Load{};
    if (!load_) return;
    Load& l = *load_;
    if (sceneLoaded_) {
        l.scene = scene;
        l.after = 0;
    } else if (l.after >= 0) {
        ++l.after;
    }
    sceneLoaded_ = false;
    ++l.frames;
    if (heldBack > 0) ++l.framesHeld;
    if (l.frames == 1 || ms > l.worst) {
        l.worst = ms;
        l.worstFrame = frame;
    }
    // The next load may be on its way already (a menu that loads ahead): it starts a load of its own.
    if (l.after >= kLoadFramesAfter || (l.after >= 0 && onItsWay)) {
        // after is 0 in the takeover frame and the load closes when it reaches 59, which makes 60
        // frames from takeover on.
        loads_.push_back(l);
        load_.reset();
    }
}

std::vector<FrameTimes::Load> FrameTimes::loads() const {
    std::vector<Load> all = loads_;
    // A load still on its way has no scene name yet, so it stays out of the list.
    if (load_ && load_->after >= 0) all.push_back(*load_);
    return all;
}

nlohmann::json FrameTimes::Report() const {
    if (times_.empty()) return nullptr;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        // Nearest rank: with 100 frames p95 gives 0.95 * 99 + 0.5 = 94.55, so index 94; with 4
        // frames the median gives index 2, the upper of the two middle values.
        size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(i, sorted.size() - 1)];
    };
    nlohmann::json report = {{"frames", sorted.size()}, {"median", at(0.5)},  {"p95", at(0.95)},
                             {"p99", at(0.99)},         {"worst", worst_},    {"worstFrame", worstFrame_},
                             {"worstScene", worstScene_}, {"framesHeldBack", framesHeld_}};
    nlohmann::json list = nlohmann::json::array();
    const Load* worstLoad = nullptr;
    const std::vector<Load> all = loads();
    for (const Load& l : all) {
        list.push_back({{"scene", l.scene},
                        {"worst", l.worst},
                        {"worstFrame", l.worstFrame},
                        {"frames", l.frames},
                        {"framesHeldBack", l.framesHeld}});
        if (!worstLoad || l.worst > worstLoad->worst) worstLoad = &l;
    }
    report["loads"] = list;
    if (worstLoad) {
        report["worstLoad"] = worstLoad->worst;
        report["worstLoadScene"] = worstLoad->scene;
    }
    return report;
}

}  // namespace engine::app
