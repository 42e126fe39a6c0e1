#pragma once
// Per-frame axis values from on-screen drags. A drag area adds the movement of its finger during
// one frame to "Mouse X"/"Mouse Y"; the value must read 0 again on the next frame without a
// movement, as a mouse's does. This service zeroes every axis pulsed during a frame when the
// frame ends, so every reader of the frame (Update, LateUpdate, animation) sees the same value.
#include <set>
#include <string>

#include "engine/core/Service.h"

namespace plugins {

class TouchAxes : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Plugin + 30;

    explicit TouchAxes(engine::Engine& engine) : Service(engine) {}

    // Adds `amount` to the axis for the rest of this frame.
    void Pulse(const std::string& axis, float amount);
    float pulsed(const std::string& axis) const;

    void OnFrameEnd() override;

private:
    struct Entry {
        std::string axis;
        float value;
        bool operator<(const Entry& o) const { return axis < o.axis; }
    };
    std::set<Entry> pulsed_;
};

}  // namespace plugins
