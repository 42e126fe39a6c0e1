#pragma once
// Real frame durations of a run, for the end-of-run report and the --frame-log file: the time
// from the start of a frame's work (events, the engine's step, drawing, the buffer swap) to its
// end, without the pause that paces frames to 60 a second, so a hitch shows as it happened.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Service.h"

namespace engine::app {

class FrameTimes : public Service {
public:
    static constexpr int kRank = service_rank::FrameTimes;
    explicit FrameTimes(Engine& engine) : Service(engine) {}

    // One line per frame from now on: "FRAME MILLISECONDS SCENE". False when it cannot be opened.
    bool OpenLog(const std::string& path) {
        log_.reset(std::fopen(path.c_str(), "w"));
        return log_ != nullptr;
    }

    void Record(double ms, const std::string& scene) {
        times_.push_back(ms);
        if (times_.size() == 1 || ms > worst_) {
            worst_ = ms;
            worstScene_ = scene;
            worstFrame_ = static_cast<long>(times_.size()) - 1;
        }
        if (log_) {
            std::fprintf(log_.get(), "%zu %.3f %s\n", times_.size() - 1, ms, scene.c_str());
            std::fflush(log_.get());  // a line a frame, readable while the game runs
        }
    }

    size_t count() const { return times_.size(); }

    // median, p95, p99 and worst in milliseconds, with the worst frame's number and scene.
    nlohmann::json Report() const {
        if (times_.empty()) return nullptr;
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
            return sorted[std::min(i, sorted.size() - 1)];
        };
        return {{"frames", sorted.size()}, {"median", at(0.5)},  {"p95", at(0.95)},
                {"p99", at(0.99)},         {"worst", worst_},    {"worstFrame", worstFrame_},
                {"worstScene", worstScene_}};
    }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::vector<double> times_;
    double worst_ = 0;
    long worstFrame_ = -1;
    std::string worstScene_;
    std::unique_ptr<std::FILE, Closer> log_;
};

}  // namespace engine::app
