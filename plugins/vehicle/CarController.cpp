/*
 * Turns pedal and steering input into forces on each wheel at every physics step, and rights a car
 * that has come to rest overturned. FixedUpdate reads the input, lets Drive set the wheels, then
 * advances or clears the lying timer and calls Flip when it runs out. The eased angle in steer_
 * carries over from step to step. LateUpdate copies the simulated wheel poses to the visuals.
 * Without a RaycastVehicle both updates do nothing.
 */
#include "plugins/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace vehicle {

namespace {
constexpr float kUprightCos = 0.35f;    // up tilted past about 70 degrees counts as lying over
constexpr float kStillSpeed = 1.5f;     // metres per second
constexpr float kFlipLift = 1.2f;       // metres above where it lay
constexpr float kDirectionSpeed = 0.5f;  // below this the pedal's direction decides the gear
}  // namespace

engine::RaycastVehicle* CarController::vehicle() const { return GetComponent<engine::RaycastVehicle>(); }

float CarController::speed() const {
    auto* v = vehicle();
    return v ? v->forwardSpeed() : 0.0f;
}

float CarController::steerLimit() const {
    // With the default values, 14 of 28 metres per second gives t = 0.5 and a limit of 20 degrees.
    // A topSpeed of zero skips the division and keeps the full angle.
    const float t = topSpeed > 0.0f ? std::clamp(std::abs(speed()) / topSpeed, 0.0f, 1.0f) : 0.0f;
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

bool CarController::upsideDown() const { return glm::dot(transform()->up(), glm::vec3(0, 1, 0)) < kUprightCos; }

void CarController::Start() {
    steer_ = 0.0f;
    // The pedals are virtual buttons an on-screen control holds; the names must exist to be read.
    auto& input = engine().service<engine::Input>();
    for (const std::string& b : {accelerateButton, brakeButton})
        if (!input.HasButton(b)) input.RegisterButton(b);
}

float CarController::Pedal() const {
    if (!inputEnabled) return 0.0f;
    auto& input = engine().service<engine::Input>();
    float pedal = input.GetAxis(verticalAxis);
    if (input.GetButton(accelerateButton)) pedal += 1.0f;
    if (input.GetButton(brakeButton)) pedal -= 1.0f;
    // Axis and button together can reach 2, hence the clamp. Both buttons held cancel out to 0,
    // which Drive treats as off the pedal.
    return std::clamp(pedal, -1.0f, 1.0f);
}

void CarController::Drive(float pedal, float steerInput, float dt) {
    engine::RaycastVehicle* v = vehicle();
    const float fwd = v->forwardSpeed();
    float force = 0.0f, brake = 0.0f;
    // Rolling back at 2 metres per second, a forward pedal brakes; at 0.3 it already drives. At
    // topSpeed or above neither force nor brake is set, so the car coasts.
    if (pedal > 0.0f) {
        if (fwd < -kDirectionSpeed)
            brake = pedal * maxBrakeForce;  // rolling back: forward pedal stops it first
        else if (fwd < topSpeed)
            force = pedal * maxEngineForce;
    } else if (pedal < 0.0f) {
        if (fwd > kDirectionSpeed)
            brake = -pedal * maxBrakeForce;
        else if (fwd > -reverseTopSpeed)
            force = pedal * maxEngineForce * 0.6f;
    } else {
        brake = inputEnabled ? rollingBrake : maxBrakeForce;  // nobody at the wheel: parked
    }
    const float limit = steerLimit();
    const float target = std::clamp(steerInput, -1.0f, 1.0f) * limit;
    const float step = steerSpeed * dt;
    // At 140 degrees a second and a step of 0.02 s the angle moves at most 2.8 degrees. The second
    // clamp acts when the limit shrinks faster: from 30 with a limit now of 20, the first gives
    // 27.2 and the second 20. A negative steerSpeed would break the clamp's bounds.
    steer_ = std::clamp(target, steer_ - step, steer_ + step);
    steer_ = std::clamp(steer_, -limit, limit);
    for (int i = 0; i < v->wheelCount(); ++i) {
        const bool front = v->wheel(i).front;
        v->SetEngineForce(i, front ? 0.0f : force);
        v->SetBrake(i, brake);
        v->SetSteering(i, front ? steer_ : 0.0f);
    }
}

void CarController::FixedUpdate() {
    engine::RaycastVehicle* v = vehicle();
    if (!v) return;
    const float dt = static_cast<float>(engine().time().fixedDeltaTime());
    const float steerInput = inputEnabled ? engine().service<engine::Input>().GetAxis(horizontalAxis) : 0.0f;
    Drive(Pedal(), steerInput, dt);

    auto* rb = GetComponent<engine::Rigidbody>();
    const bool still = !rb || glm::length(rb->velocity()) < kStillSpeed;
    // Both conditions must hold without a break; one step upright or moving starts the count
    // again. A car without a Rigidbody counts as still.
    lyingFor_ = upsideDown() && still ? lyingFor_ + dt : 0.0f;
    // The small tolerance absorbs rounding in the summed steps, which could otherwise delay the
    // flip by one step.
    if (autoFlip && lyingFor_ + 1e-6f >= flipDelay) Flip();
}

void CarController::Flip() {
    engine::Transform* t = transform();
    glm::vec3 forward = t->forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) forward = t->up() * glm::vec3(1, 0, 1);  // standing on its nose or tail
    // normalize divides by the length, so a usable direction must exist by this point.
    if (glm::length(forward) < 1e-3f) forward = glm::vec3(0, 0, 1);
    t->set_rotation(engine::math::LookRotation(glm::normalize(forward)));
    t->set_position(t->position() + glm::vec3(0, kFlipLift, 0));
    if (auto* rb = GetComponent<engine::Rigidbody>()) {
        rb->set_velocity(glm::vec3(0.0f));
        rb->set_angularVelocity(glm::vec3(0.0f));
    }
    if (auto* v = vehicle()) v->ResetSuspension();
    lyingFor_ = 0.0f;
    steer_ = 0.0f;
}

void CarController::LateUpdate() {
    engine::RaycastVehicle* v = vehicle();
    if (!v) return;
    // The shorter of the two lists sets the count, so surplus wheels or visuals are left alone;
    // empty references are skipped.
    const int n = std::min(v->wheelCount(), static_cast<int>(wheelVisuals.size()));
    for (int i = 0; i < n; ++i)
        if (engine::Transform* w = wheelVisuals[static_cast<size_t>(i)].get()) {
            w->set_position(v->WheelPosition(i));
            w->set_rotation(v->WheelRotation(i));
        }
}

}  // namespace vehicle
