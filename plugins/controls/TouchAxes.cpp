/*
 * Sums the pulses of a frame per axis, writes each new total to Input at once, and clears the axes
 * it touched at frame end.
 */
#include "plugins/controls/TouchAxes.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace plugins {

void TouchAxes::Pulse(const std::string& axis, float amount) {
    float value = amount;
    // Entries compare by axis name alone, so the 0 in the search key has no effect.
    if (auto it = pulsed_.find({axis, 0.0f}); it != pulsed_.end()) {
        value += it->value;
        pulsed_.erase(it);
    }
    // Set elements are constant, so the old entry is replaced: pulses of 2 and 3 leave one entry
    // of 5.
    pulsed_.insert({axis, value});
    engine().service<engine::Input>().SetAxis(axis, value);
}

float TouchAxes::pulsed(const std::string& axis) const {
    auto it = pulsed_.find({axis, 0.0f});
    return it == pulsed_.end() ? 0.0f : it->value;
}

void TouchAxes::OnFrameEnd() {
    if (pulsed_.empty()) return;
    auto& input = engine().service<engine::Input>();
    for (const Entry& e : pulsed_) input.SetAxis(e.axis, 0.0f);
    pulsed_.clear();
}

}  // namespace plugins
