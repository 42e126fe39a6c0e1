#pragma once
// A ready car: a box body on four sprung wheels with a CarController and visible wheels, and a
// chase camera for it. Levels, tests and the game's car form start from these and change the
// values they need.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace vehicle {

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

// The car's root carries Rigidbody, RaycastVehicle and CarController; its children are the body
// mesh ("Body") and the wheel visuals ("Wheel0".."Wheel3": front left, front right, rear left,
// rear right).
engine::GameObject* BuildCar(engine::Engine& e, const CarSpec& def, engine::GameObject* parent = nullptr);
// A camera object with a Camera and a ChaseCamera on `car`, placed behind it.
ChaseCamera* BuildChaseCamera(engine::Engine& e, engine::GameObject* car, const std::string& name = "CarCamera");

}  // namespace vehicle
