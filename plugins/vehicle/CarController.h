#pragma once
// Drives the RaycastVehicle on its object from the virtual input: "Vertical" is the pedal
// (forward accelerates, back brakes and, once the car stands, reverses), "Horizontal" steers;
// the buttons "Accelerate" and "Brake" (on-screen pedals) act as full forward and full back.
// Rear wheels drive, front wheels steer, all wheels brake.
//
// Steering eases towards its target at `steerSpeed` degrees a second, and the widest angle
// narrows from `maxSteerAngle` at rest to `highSpeedSteerAngle` at top speed, so the car stays
// controllable when fast. The engine gives no force beyond `topSpeed` (`reverseTopSpeed` when
// reversing). Off the pedal the car rolls out slowly; with input off (nobody driving) it holds
// its brakes like a parked car.
//
// Flip-over recovery: a car lying on its side or roof and nearly still for `flipDelay` seconds
// is set back on its wheels, facing where it faced, a little above where it lay; Flip() (also
// the operation "Flip", for a button) does it at once.
//
// Wheel visuals: each transform in `wheelVisuals` (by wheel index) is placed on its simulated
// wheel every frame.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RaycastVehicle;
class Transform;
}  // namespace engine

namespace vehicle {

class CarController : public engine::Behaviour {
    ENGINE_TYPE(CarController)
    ENGINE_OPERATIONS(CarController, Flip)
public:
    float maxEngineForce = 3200.0f;  // newtons on each driven wheel
    float maxBrakeForce = 90.0f;
    float rollingBrake = 4.0f;  // off the pedal
    float maxSteerAngle = 32.0f;
    float highSpeedSteerAngle = 8.0f;
    float steerSpeed = 140.0f;
    float topSpeed = 28.0f;  // metres per second (about 100 km/h)
    float reverseTopSpeed = 8.0f;
    float flipDelay = 2.0f;
    bool autoFlip = true;
    bool inputEnabled = true;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string accelerateButton = "Accelerate";
    std::string brakeButton = "Brake";
    std::vector<engine::Ref<engine::Transform>> wheelVisuals;

    void Flip();

    // Metres per second along the car's forward.
    float speed() const;
    // The steering limit at the current speed, degrees.
    float steerLimit() const;
    float steering() const { return steer_; }
    bool upsideDown() const;
    engine::RaycastVehicle* vehicle() const;

protected:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    float Pedal() const;
    void Drive(float pedal, float steerInput, float dt);

    float steer_ = 0.0f;
    float lyingFor_ = 0.0f;
};

}  // namespace vehicle
