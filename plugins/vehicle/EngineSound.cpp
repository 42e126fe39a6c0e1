/*
 * Turns the car's speed and pedal input into a wanted pitch, then eases the stored pitch towards
 * it each frame and writes it to the audio source. Enabling starts directly at the wanted pitch,
 * with no glide up from zero.
 */
#include "plugins/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "plugins/vehicle/CarController.h"

namespace vehicle {

float EngineSound::Target() const {
    auto* car = GetComponent<CarController>();
    if (!car) return idlePitch;
    const float top = std::max(car->topSpeed, 1e-3f);
    const float t = std::clamp(std::abs(car->speed()) / top, 0.0f, 1.0f);
    // With the defaults, half of top speed gives 0.7 + 1.2 * 0.5 = 1.3, and a pressed pedal makes
    // it 1.45.
    float pitch = idlePitch + (topPitch - idlePitch) * t;
    if (car->inputEnabled) {
        auto& input = engine().service<engine::Input>();
        auto held = [&](const std::string& b) { return input.HasButton(b) && input.GetButton(b); };
        const bool pedal = std::abs(input.GetAxis(car->verticalAxis)) > 0.1f || held(car->accelerateButton) ||
                           held(car->brakeButton);
        if (pedal) pitch += throttlePitch;
    }
    return pitch;
}

void EngineSound::OnEnable() {
    pitch_ = Target();
    if (auto* source = GetComponent<engine::AudioSource>()) source->set_pitch(pitch_);
}

void EngineSound::Update() {
    const float dt = static_cast<float>(engine().time().deltaTime());
    // No game time has passed, so the pitch holds.
    if (dt <= 0.0f) return;
    const float ease = 1.0f - std::exp(-dt / std::max(response, 1e-3f));
    pitch_ += (Target() - pitch_) * ease;
    if (auto* source = GetComponent<engine::AudioSource>()) source->set_pitch(pitch_);
}

}  // namespace vehicle
