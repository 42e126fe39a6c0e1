#pragma once
// The engine note of a car: the looping clip of the AudioSource on the car rises in pitch with
// the car's speed, from `idlePitch` standing still to `topPitch` at the controller's top speed
// (reversing counts by its size), and a pressed pedal adds `throttlePitch` on top, so the engine
// is heard to work before the car gathers speed. The pitch eases with the time constant
// `response` (seconds of game time) instead of jumping when the car hits something.
#include "engine/core/Behaviour.h"

namespace vehicle {

class EngineSound : public engine::Behaviour {
    ENGINE_TYPE(EngineSound)
public:
    float idlePitch = 0.7f;
    float topPitch = 1.9f;
    float throttlePitch = 0.15f;
    float response = 0.2f;

    float pitch() const { return pitch_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float Target() const;
    float pitch_ = 0.0f;
};

}  // namespace vehicle
