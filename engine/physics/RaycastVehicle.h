#pragma once
// Turns the Rigidbody on its object into a car: each wheel is a ray cast down from its
// connection point every physics step, pushing the body up with a spring and damper and
// gripping the ground with slip-limited friction (Bullet's raycast vehicle). Driving happens
// between steps: engine force, brake and steering per wheel, read at the next step.
//
// The body's axes are the vehicle's: +X right, +Y up, +Z forward. Connection points are in the
// body's local frame. The wheel rays see solid colliders on the layers of `raycastMask`, never
// triggers and never the car's own body. The body is kept awake while the vehicle is enabled,
// so a parked car still answers its controls at once.
//
// Wheel poses (world) are read from the body's pose and each wheel's spring and spin, so a
// visual wheel that copies them sits where the simulation has it.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class btRaycastVehicle;
class btRigidBody;
struct btVehicleRaycaster;

namespace engine {

class Rigidbody;

struct WheelSettings {
    glm::vec3 connection{0.0f};  // where the suspension is mounted, body local
    float radius = 0.4f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 25.0f;  // per unit of body mass, so tuning holds for any mass
    float dampingCompression = 2.5f;
    float dampingRelaxation = 3.5f;
    float maxSuspensionTravel = 0.3f;  // metres
    float maxSuspensionForce = 60000.0f;
    float frictionSlip = 3.0f;  // grip: higher holds the road harder before sliding
    float rollInfluence = 0.1f;  // below 1 keeps cornering forces from rolling the car over
    bool front = false;
};

class RaycastVehicle : public Behaviour {
    ENGINE_TYPE(RaycastVehicle)
public:
    RaycastVehicle();
    ~RaycastVehicle() override;

    unsigned raycastMask = layers::DefaultRaycastLayers;

    // Wheels may be added before or after the vehicle joins the world.
    int AddWheel(const WheelSettings& settings);
    int wheelCount() const { return static_cast<int>(wheels_.size()); }
    const WheelSettings& wheel(int i) const { return wheels_[static_cast<size_t>(i)].settings; }

    // Newtons along the wheel's forward; negative drives backwards.
    void SetEngineForce(int wheel, float force);
    // Newton-seconds of braking impulse per step, at most.
    void SetBrake(int wheel, float brake);
    // Degrees about the body's up axis; positive turns towards +X (right).
    void SetSteering(int wheel, float degrees);
    float steering(int wheel) const;

    bool inWorld() const { return vehicle_ != nullptr; }
    bool WheelOnGround(int wheel) const;
    // Compression of the spring below its rest length, metres (0 when in the air).
    float SuspensionLength(int wheel) const;
    glm::vec3 WheelPosition(int wheel) const;
    glm::quat WheelRotation(int wheel) const;
    // Metres per second along the body's forward (negative when reversing).
    float forwardSpeed() const;
    int wheelsOnGround() const;
    // Puts the springs at rest and stops the wheels turning (after a teleport or a flip back).
    void ResetSuspension();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDetached() override;
    void FixedUpdate() override;

private:
    struct Wheel {
        WheelSettings settings;
        float engineForce = 0.0f, brake = 0.0f, steering = 0.0f;  // steering in degrees
    };
    // Builds (or rebuilds, when the body was recreated) the Bullet vehicle around the body.
    bool Attach();
    void Detach();
    void ApplyControls();
    void AddBulletWheel(const WheelSettings& s);

    std::vector<Wheel> wheels_;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;
};

}  // namespace engine
