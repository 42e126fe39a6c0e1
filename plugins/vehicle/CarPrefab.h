#pragma once
// A ready car: a box body on four sprung wheels with a CarController and visible wheels, and a
// chase camera for it. Levels, tests and the game's car form start from these and change the
// values they need.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/RaycastVehicle.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace vehicle {

class CarController;
class ChaseCamera;

struct CarSpec {
    std::string name = "Car";
    glm::vec3 position{0.0f};
    float heading = 0.0f;  // degrees about +Y
    float mass = 1200.0f;
    glm::vec3 bodySize{1.8f, 0.7f, 4.0f};
    float wheelRadius = 0.38f;
    float track = 1.7f;      // between left and right wheels
    float wheelBase = 2.7f;  // between front and rear axles
};

// What makes an object that already looks like a car drive like one.
struct DrivableSpec {
    float mass = 1200.0f;
    glm::vec3 bodySize{1.8f, 0.7f, 4.0f};  // the collider box, in the car's frame
    glm::vec3 bodyCentre{0.0f};
    // Every wheel's suspension, tyre and grip; its mount and whether it steers are filled in.
    engine::WheelSettings wheel{};
};

// Adds the collider box, a rigid body, the raycast vehicle and a CarController to `car`. Each
// wheel object (front left, front right, rear left, rear right; given in the car's frame where
// the tyre sits when the car stands on level ground, its springs pressed by the car's weight)
// gets a simulated wheel mounted straight above it, and the controller puts the object where the
// simulation has that wheel every frame.
CarController* MakeDrivable(engine::GameObject* car, const DrivableSpec& def,
                            const std::vector<engine::Transform*>& wheels);

// The car's root carries Rigidbody, RaycastVehicle and CarController; its children are the body
// mesh ("Body") and the wheel visuals ("Wheel0".."Wheel3": front left, front right, rear left,
// rear right).
engine::GameObject* BuildCar(engine::Engine& e, const CarSpec& def, engine::GameObject* parent = nullptr);
// A camera object with a Camera and a ChaseCamera on `car`, placed behind it.
ChaseCamera* BuildChaseCamera(engine::Engine& e, engine::GameObject* car, const std::string& name = "CarCamera");

}  // namespace vehicle
